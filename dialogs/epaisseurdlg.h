// The thickness dialog: a label, an edit field and a slider. Nothing in the program opens it yet;
// a caller constructs it and runs it with DoModal.
#pragma once

#include "framework.h"

class CEpaisseurDlg : public CDialog {
public:
    explicit CEpaisseurDlg(CWnd* parent = nullptr);
    ~CEpaisseurDlg() override;

    static const CRuntimeClass classCEpaisseurDlg;
    const CRuntimeClass* GetRuntimeClass() const override;
    const MessageMap* GetMessageMap() const override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
