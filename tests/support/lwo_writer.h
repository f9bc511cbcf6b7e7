#pragma once

// Tools write fixtures with the same code (tools/fixtures); tests include it from here.
#include "tools/fixtures/lwo_writer.h"
