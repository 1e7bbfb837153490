// The main of host-tests and win-tests: GoogleTest's, plus an exit hook.
//
// The setup's exit path ends the process with the setup's failure code, 0 by
// the default convention, so a test that reached it by mistake would end the
// whole test program as passed. Here every exit path goes through the hook:
// inside an EXPECT_EXIT / EXPECT_DEATH child the exit goes ahead (the parent
// checks its code); anywhere else the test program stops at once with
// kUnexpectedExitCode and names the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "foundation/errors.h"

namespace {

// Distinct from the setup's codes (0 and 1) and from a crash.
constexpr int kUnexpectedExitCode = 86;

void FailOnUnexpectedExit(uint32_t exitCode) {
    if (::testing::internal::InDeathTestChild()) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "[  FAILED  ] %s.%s reached the setup's exit path (exit code %u) outside EXPECT_EXIT\n",
                 test ? test->test_suite_name() : "(no test)", test ? test->name() : "", (unsigned)exitCode);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(kUnexpectedExitCode);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    SetExitHook(FailOnUnexpectedExit);
    return RUN_ALL_TESTS();
}
