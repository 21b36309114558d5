#pragma once

// NetworkTool, the networking layer's helpers, whole. A header includes only the piece it needs.
#include "net/dictionary_encoding.h"
#include "net/network_addresses.h"
#include "net/network_ids.h"
#include "net/record_encoding.h"
