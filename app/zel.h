// The application object and the About box.
#pragma once

#include "framework.h"

class CZelApp : public CWinApp {
public:
    CZelApp();
    ~CZelApp() override;

    const MessageMap* GetMessageMap() const override;
    BOOL InitInstance() override;

    void OnAppAbout();
    void OnOption1();
};

extern CZelApp theApp;

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
