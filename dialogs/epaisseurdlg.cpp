#include "epaisseurdlg.h"
#include "resource.h"

// A record without a creation function: the type can be tested, not created from the record.
const CRuntimeClass CEpaisseurDlg::classCEpaisseurDlg = {"CEpaisseurDlg", 0xFFFF, nullptr, &CDialog::classCDialog};
const CRuntimeClass* CEpaisseurDlg::GetRuntimeClass() const { return &classCEpaisseurDlg; }

const MessageMap* CEpaisseurDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::ThisMessageMap(), nullptr, 0};
    return &map;
}

CEpaisseurDlg::CEpaisseurDlg(CWnd* parent) : CDialog(IDD_EPAISSEUR, parent) {}
CEpaisseurDlg::~CEpaisseurDlg() = default;

void CEpaisseurDlg::DoDataExchange(CDataExchange* dx) { CWnd::DoDataExchange(dx); }
