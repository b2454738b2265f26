/*
 * Tests the COM layer. CoInitialize is counted per thread, giving S_OK the first time and S_FALSE
 * after. CoUninitialize lowers the count but never below zero. CreateObject returns an object only
 * on a thread whose count is above zero, and it matches the name in any letter case.
 * ScopedCreationFailure makes creation of a name fail for as long as the guard lives.
 */
#include "platform/com.h"

#include "platform/adodb_stream.h"
#include "platform/testing/com_testing.h"

#include <gtest/gtest.h>

#include <thread>

using namespace brisma::platform::com;

namespace {

TEST(Com, InitialisationIsCountedPerThread)
{
    // Each test starts at zero and returns the main thread to zero for the next.
    ASSERT_EQ(initialisationCount(), 0);
    EXPECT_EQ(CoInitialize(), S_OK_);
    EXPECT_EQ(CoInitialize(), S_FALSE_);
    EXPECT_EQ(initialisationCount(), 2);

    int countOnOtherThread = -1;
    std::thread other([&countOnOtherThread] {
        // A new thread starts at zero even though the main thread stands at two.
        countOnOtherThread = initialisationCount();
        CoInitialize();
        CoUninitialize();
    });
    other.join();
    EXPECT_EQ(countOnOtherThread, 0);
    EXPECT_EQ(initialisationCount(), 2);

    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(initialisationCount(), 0);
    CoUninitialize(); // one too many changes nothing
    EXPECT_EQ(initialisationCount(), 0);
}

TEST(Com, ObjectsAreCreatedOnlyOnInitialisedThreads)
{
    EXPECT_EQ(CreateObject("Adodb.Stream"), nullptr);
    CoInitialize();
    EXPECT_NE(CreateObjectAs<AdodbStream>("Adodb.Stream"), nullptr);
    EXPECT_NE(CreateObjectAs<AdodbStream>("ADODB.STREAM"), nullptr);
    // An unregistered name gives null even on an initialised thread.
    EXPECT_EQ(CreateObject("Nothing.Registered"), nullptr);
    // This thread never initialised, so creation fails there.
    std::thread other([] { EXPECT_EQ(CreateObject("Adodb.Stream"), nullptr); });
    other.join();
    CoUninitialize();
    EXPECT_EQ(CreateObject("Adodb.Stream"), nullptr);
}

TEST(Com, ATestCanMakeCreationFailWhileItsGuardLives)
{
    CoInitialize();
    {
        ScopedCreationFailure failing("Adodb.Stream");
        EXPECT_EQ(CreateObject("Adodb.Stream"), nullptr);
        {
            // An inner guard for the same name that ends at once must not lift the outer guard's
            // failure.
            ScopedCreationFailure again("Adodb.Stream");
        }
        EXPECT_EQ(CreateObject("Adodb.Stream"), nullptr);
    }
    EXPECT_NE(CreateObject("Adodb.Stream"), nullptr);
    CoUninitialize();
}

} // namespace
