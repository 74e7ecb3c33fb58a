// Numbers of the program's own resources and commands.
#pragma once

#define IDD_ABOUTBOX 100
#define IDP_OLE_INIT_FAILED 100
#define IDR_MAINFRAME 128
#define IDR_ZELTYPE 129
#define IDD_EPAISSEUR 130
#define IDC_EPAISSEUR_EDIT 1000
#define IDC_EPAISSEUR_SLIDER 1001
#define ID_OPTION_1 32772
#define ID_OPTION_2 32773
