#include "scheduling.h"
