// After the last host test: frees what tests leave in the global state (the
// variable records that SetVariableText and the language-set loader create,
// the TOC's lists), so that LeakSanitizer in build/asan reports real leaks
// only. g_Setup's own destructor frees the arrays, not the records in them.
#include <gtest/gtest.h>

#include "package/toc.h"

namespace {

struct GlobalCleanup : ::testing::Environment {
    void TearDown() override { ClearToc(); }
};

const ::testing::Environment* const g_Cleanup = ::testing::AddGlobalTestEnvironment(new GlobalCleanup);

}  // namespace
