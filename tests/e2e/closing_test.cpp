// Closing Zel.exe from outside while a box of its own is up: another program's close request or
// Exit waits for the box, the end of the session writes the settings and destroys nothing, and
// the settings are written once.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "driver.h"
#include "../../framework/res/fwres.h"

using namespace zeltest;

namespace {
const std::wstring kSettings = kAppKey + L"\\Settings";

// Zel with its About box up, and a setting its exit step writes back (the preview's two pages).
class Closing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(reg::deleteTree());
        ASSERT_TRUE(reg::writeDword(kSettings, L"PreviewPages", 2));
        zel = std::make_unique<ZelProcess>();
        ASSERT_NE(zel->waitMainWindow(L"Untitled - Zel"), nullptr);
        ASSERT_TRUE(zel->postCommand(ID_APP_ABOUT));
        about = zel->waitDialog();
        ASSERT_NE(about, nullptr);
        // Read at the start; gone now, so that only the exit step can bring it back.
        ASSERT_TRUE(reg::deleteTree(kSettings));
    }
    void TearDown() override { reg::deleteTree(); }
    bool SettingsWritten() const { return reg::readDword(kSettings, L"PreviewPages") == 2u; }

    std::unique_ptr<ZelProcess> zel;
    HWND about = nullptr;
};
} // namespace

TEST_F(Closing, ACloseOrExitFromAnotherProgramWaitsForTheBoxThenCloses) {
    struct Request {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    for (const Request& request : {Request{"a close", WM_CLOSE, 0}, Request{"Exit", WM_COMMAND, ID_APP_EXIT}}) {
        SCOPED_TRACE(request.name);
        if (!zel->running()) {
            SetUp();
            if (HasFatalFailure())
                return;
        }
        HWND main = zel->mainWindow();
        ASSERT_TRUE(PostMessageW(main, request.message, request.wParam, 0));
        EXPECT_FALSE(waitUntil([&] { return !IsWindow(about) || !IsWindow(main); }, 1500ms))
            << "the box and the window stay while the box is up";
        pressButton(about, IDOK);
        EXPECT_EQ(zel->waitExit(), std::optional<DWORD>(0u)) << "then the close is carried out";
        EXPECT_TRUE(SettingsWritten());
    }
}

TEST_F(Closing, TheEndOfTheSessionWhileTheBoxIsUpWritesTheSettingsOnceAndDestroysNothing) {
    HWND main = zel->mainWindow();
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer));
    EXPECT_TRUE(SettingsWritten());
    EXPECT_TRUE(IsWindow(about));
    EXPECT_TRUE(IsWindow(main));
    // The system would end the process here. Left running, it closes later without a second exit.
    ASSERT_TRUE(reg::deleteTree(kSettings));
    pressButton(about, IDOK);
    ASSERT_TRUE(zel->waitNoDialog());
    ASSERT_TRUE(zel->close());
    EXPECT_EQ(zel->waitExit(), std::optional<DWORD>(0u));
    EXPECT_FALSE(reg::keyExists(kSettings)) << "the exit step ran again";
}
