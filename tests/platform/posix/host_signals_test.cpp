#include "platform/posix/host_signals.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace veldris {
namespace {

// The count that lets the console skip its look at the signals: up once for
// each kind noted, however often it came, and down as each is taken.
TEST(HostSignals, NotedCountIsTheSignalsNotYetTaken) {
    ASSERT_TRUE(hostsignals::install());
    hostsignals::takeResize();
    hostsignals::takeContinue();
    hostsignals::takeSuspend();
    const auto noted = [] { return hostsignals::notedCount().load(); };
    EXPECT_EQ(noted(), 0u);
    ::raise(SIGWINCH);
    ::raise(SIGWINCH);
    EXPECT_EQ(noted(), 1u);
    ::raise(SIGCONT);
    EXPECT_EQ(noted(), 2u);
    EXPECT_TRUE(hostsignals::takeResize());
    EXPECT_EQ(noted(), 1u);
    EXPECT_FALSE(hostsignals::takeResize());
    EXPECT_EQ(noted(), 1u);
    EXPECT_TRUE(hostsignals::takeContinue());
    EXPECT_EQ(noted(), 0u);
    EXPECT_EQ(hostsignals::pendingStop(), 0);
    hostsignals::drainWake();
    hostsignals::uninstall();
}

}  // namespace
}  // namespace veldris
