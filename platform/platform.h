#pragma once
// Platform stand-ins (devices, spreadsheets, report pages) live in this folder.
