#pragma once
// The zip archive reader.

#include "minizipcxx/unzip.h"
#include "minizipcxx/unzip_delegate.h"
