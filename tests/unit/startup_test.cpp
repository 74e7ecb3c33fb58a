// Start-up when OLE cannot be initialised: one message box, no window, no registry.
#include "support.h"

#include "framework.h"
#include "zel.h"

#include <gtest/gtest.h>
#include <objbase.h>

using namespace zeltest;

TEST(Startup, WithoutOleOnlyTheMessageIsShownAndNothingIsWritten) {
    DeleteAppKey();
    // A thread already in the multithreaded apartment cannot be initialised for OLE.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    BoxWatcher watcher;
    theApp.SetStartupState(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
    EXPECT_FALSE(theApp.InitInstance());
    std::vector<SeenBox> seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"Zel");
    EXPECT_EQ(seen[0].text, L"Échec de l'initialisation d'OLE. Assurez-vous que vous utilisez la bonne version "
                            L"des bibliothèques OLE.");
    EXPECT_TRUE(seen[0].exclamationIcon);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_FALSE(KeyExists(kCompanyKey));
    CoUninitialize();
}
