#pragma once

#include <set>
#include <string>

#include "support/device.h"

namespace test {

/// One line for each inventory slot, purse and nearby object that `guest` and `host` see
/// differently at this moment.
std::set<std::string> FindDisagreements(Device& host, Device& guest);

}  // namespace test
