#pragma once

// The request lives with the reader model, which the shell starts with it.
#include "reader/model/ReaderRequest.h"
