#include "personnel.h"
