// The batch tool's command line: help, version and the exit codes for bad usage.
#include <gtest/gtest.h>

#include "BatchRunner.h"

TEST(Batch, HelpVersionAndUsageErrors) {
    BatchResult help = runBatch("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: kavrel-batch"), std::string::npos);
    EXPECT_NE(help.out.find("Exit codes"), std::string::npos);

    BatchResult version = runBatch("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("kavrel-batch ", 0), 0u);

    BatchResult none = runBatch("");
    EXPECT_EQ(none.code, 2);
    EXPECT_FALSE(none.err.empty());

    BatchResult unknown = runBatch("frobnicate");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("unknown command 'frobnicate'"), std::string::npos);
}
