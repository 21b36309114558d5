/*
 * Lifts the soft limit on descriptors to the hard one and reports what that leaves beyond a
 * caller's reserve.
 */
#include "support/open_files.h"

#include <sys/resource.h>

namespace test {

size_t OpenFilesToSpare(size_t reserve) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back, so the answer rests on the limit in force even if the raise was refused.
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur > reserve ? static_cast<size_t>(limit.rlim_cur - reserve) : 0;
}

}  // namespace test
