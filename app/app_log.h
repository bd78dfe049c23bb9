#pragma once

#include "logging/categories.h"

// The program entry's diagnostics: the demo's lines and what goes wrong at start and end.
using logging::AppLog;
