#pragma once
// The 7z archive reader.

#include "lzmacxx/decode_delegate.h"
#include "lzmacxx/decoder.h"
