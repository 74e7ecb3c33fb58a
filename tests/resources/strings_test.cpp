// The string tables: start-up texts, status-bar texts and command prompts.
// A prompt string is the status-bar text, then a newline and the tooltip when
// the command has one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource_reader.h"

using namespace zeltest;

namespace {

// Each test hands check_strings a table of string numbers with their exact French texts;
// check_strings fetches each number from the executable's resources through load_string and
// compares the two. One test goes the other way and expects a number to yield nothing. The tests
// share no state here, so their order does not matter. A row keeps a bare pointer, which is enough
// because string literals live as long as the program; a text built at run time would have to
// outlive the call.
struct ExpectedString {
    // The braces in the tables reject a constant above 65535 at compile time; the highest number
    // used here is 61445.
    WORD number;
    const wchar_t* text;
};

// Failures are recorded without leaving the loop, so one run lists every wrong or missing row.
// They are reported at lines inside this helper, so the string number in each message is what
// leads back to the row.
void check_strings(const std::vector<ExpectedString>& expected) {
    for (const ExpectedString& e : expected) {
        // No language is passed, so the lookup asks for load_string's default, kFrench (0x040C),
        // the language the failure message names.
        auto text = load_string(e.number);
        // An empty result stands for a missing block as well as a zero-length entry, so a row that
        // expects an empty text could not pass.
        if (!text) {
            ADD_FAILURE() << "string " << e.number << " (French) is missing";
            // Going on would dereference an empty optional below, which is undefined behaviour.
            continue;
        }
        // The wide string is compared with the literal by content, not by address, so accents,
        // case, spaces and newlines all count.
        EXPECT_EQ(*text, e.text) << "string " << e.number;
    }
}

} // namespace

TEST(StringTable, StartupStrings) {
    // String 128 packs seven fields separated by newlines, which MFC document templates take apart
    // by position. Its six newlines give "Zel", empty, "Zel", empty, empty, "Zel.Document" and
    // "Zel.Document"; dropping an empty field would shift those after it.
    check_strings({
        {100, L"Échec de l'initialisation d'OLE. Assurez-vous que vous utilisez la bonne "
              L"version des bibliothèques OLE."},             // IDP_OLE_INIT_FAILED
        {128, L"Zel\n\nZel\n\n\nZel.Document\nZel.Document"}, // IDR_MAINFRAME
        {57344, L"Zel"},                                      // AFX_IDS_APP_TITLE
    });
}

TEST(StringTable, StatusBarStrings) {
    // String n is entry n % 16 of block n / 16 + 1. So 57345 is entry 1 of block 3585, while 59136
    // to 59141 are entries 0 to 5 of block 3697.
    check_strings({
        {57345, L"Prêt"}, // AFX_IDS_IDLEMESSAGE
        {59136, L"EXT"},  // ID_INDICATOR_EXT
        {59137, L"CAP"},  // ID_INDICATOR_CAPS
        {59138, L"NUM"},  // ID_INDICATOR_NUM
        {59139, L"SCRL"}, // ID_INDICATOR_SCRL
        {59140, L"RFP"},  // ID_INDICATOR_OVR
        {59141, L"ENR"},  // ID_INDICATOR_REC
    });
}

TEST(StringTable, CommandPrompts) {
    // Numbers without a row, such as 57638, are not checked here. The sixteen recent-file rows,
    // 57616 to 57631, fill block 3602 exactly, and their shared text has no newline and so no
    // tooltip.
    check_strings({
        {32772, L"Testez moi"},                                                         // ID_OPTION_1
        {32773, L"Testez moi aussi"},                                                   // ID_OPTION_2
        {57600, L"Crée un nouveau document\nNouveau"},                                  // ID_FILE_NEW
        {57601, L"Ouvre un document existant\nOuvrir"},                                 // ID_FILE_OPEN
        {57602, L"Ferme le document actif\nFermer"},                                    // ID_FILE_CLOSE
        {57603, L"Enregistre le document actif\nEnregistrer"},                          // ID_FILE_SAVE
        {57604, L"Enregistre le document actif sous un nouveau nom\nEnregistrer sous"}, // ID_FILE_SAVE_AS
        {57605, L"Modifie les options d'impression\nMise en page"},                     // ID_FILE_PAGE_SETUP
        {57606, L"Modifie les options d'impression et celles de l'imprimante\nConfiguration de "
                L"l'impression"},                                                  // ID_FILE_PRINT_SETUP
        {57607, L"Imprime le document actif\nImprimer"},                           // ID_FILE_PRINT
        {57609, L"Affiche les pages entières\nAperçu avant impression"},           // ID_FILE_PRINT_PREVIEW
        {57616, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE1
        {57617, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE2
        {57618, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE3
        {57619, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE4
        {57620, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE5
        {57621, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE6
        {57622, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE7
        {57623, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE8
        {57624, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE9
        {57625, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE10
        {57626, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE11
        {57627, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE12
        {57628, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE13
        {57629, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE14
        {57630, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE15
        {57631, L"Ouvrir ce document"},                                            // ID_FILE_MRU_FILE16
        {57632, L"Efface la sélection\nEffacer"},                                  // ID_EDIT_CLEAR
        {57633, L"Efface tout\nEffacer tout"},                                     // ID_EDIT_CLEAR_ALL
        {57634, L"Copie la sélection et la place dans le Presse-papiers\nCopier"}, // ID_EDIT_COPY
        {57635, L"Coupe la sélection et la place dans le Presse-papiers\nCouper"}, // ID_EDIT_CUT
        {57636, L"Recherche le texte spécifié\nRechercher"},                       // ID_EDIT_FIND
        {57637, L"Insère le contenu du presse-papiers\nColler"},                   // ID_EDIT_PASTE
        {57640, L"Répète la dernière action\nRépéter"},                            // ID_EDIT_REPEAT
        {57641, L"Remplace un texte spécifié par un texte différent\nRemplacer"},  // ID_EDIT_REPLACE
        {57642, L"Sélectionne la totalité du document\nSélectionner tout"},        // ID_EDIT_SELECT_ALL
        {57643, L"Annule la dernière action\nAnnuler"},                            // ID_EDIT_UNDO
        {57644, L"Rétablit l'action précédemment annulée\nRétablir"},              // ID_EDIT_REDO
        {57653, L"Fractionne la fenêtre active en volets\nFractionner"},           // ID_WINDOW_SPLIT
        {57664, L"Affiche des informations concernant le programme, le numéro de version et le copyright\nÀ "
                L"propos de"},                                                                          // ID_APP_ABOUT
        {57665, L"Quitte l'application et demande si les documents doivent être enregistrés\nQuitter"}, // ID_APP_EXIT
        {57680, L"Bascule vers le volet de fenêtre suivant\nVolet suivant"},                            // ID_NEXT_PANE
        {57681, L"Bascule vers le volet de fenêtre précédent\nVolet précédent"},                        // ID_PREV_PANE
        {59392, L"Affiche ou masque la barre d'outils\nActiver/Désactiver Barre d'outils"}, // ID_VIEW_TOOLBAR
        {59393, L"Affiche ou masque la barre d'état\nActiver/Désactiver Barre d'état"},     // ID_VIEW_STATUS_BAR
    });
}

// Its neighbours 57607 and 57609 lie in the same block, 3601, and CommandPrompts expects both.
// While that test passes, the block is known to exist, and nothing returned here means that entry
// 8 has zero length. Alone, this test could not tell that from a missing block.
TEST(StringTable, DirectPrintHasNoPrompt) {
    // ID_FILE_PRINT_DIRECT is sent only by the command line and has no string.
    EXPECT_FALSE(load_string(57608)) << "string 57608 should not exist";
}

TEST(StringTable, WindowMenuPrompts) {
    // MFC derives the prompt number of a system command as 61184 + (command - 0xF000) / 16.
    // SC_SIZE, 0xF000, gives 61184, and SC_RESTORE, 0xF120, gives 61184 + 18 = 61202, hence the
    // jump after SC_CLOSE at 61190. The last row, 61445, does not follow this formula and is the
    // one here with a tooltip.
    check_strings({
        {61184, L"Modifie la taille de la fenêtre"},                                              // SC_SIZE
        {61185, L"Modifie la position de la fenêtre"},                                            // SC_MOVE
        {61186, L"Affiche la fenêtre sous forme d'icône"},                                        // SC_MINIMIZE
        {61187, L"Affiche la fenêtre en plein écran"},                                            // SC_MAXIMIZE
        {61188, L"Bascule vers la fenêtre de document suivante"},                                 // SC_NEXTWINDOW
        {61189, L"Bascule vers la fenêtre de document précédente"},                               // SC_PREVWINDOW
        {61190, L"Ferme la fenêtre active et demande si les documents doivent être enregistrés"}, // SC_CLOSE
        {61202, L"Restaure la fenêtre à sa taille normale"},                                      // SC_RESTORE
        {61203, L"Active la liste des tâches"},                                                   // SC_TASKLIST
        {61445, L"Ferme le mode Aperçu avant l'impression\nAnnuler aperçu"}, // SC_CLOSE in print preview
    });
}
