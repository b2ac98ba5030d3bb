// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace talvo::test {

// Every global operator new the test binary has made so far. Linking talvo_allocation_counter
// replaces the global operator new and delete of that binary to count them.
long allocationCount();
// The bytes all those allocations asked for.
long long allocatedBytes();

} // namespace talvo::test
