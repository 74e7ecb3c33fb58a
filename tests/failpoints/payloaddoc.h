// A document with content, for the failure points of Save, Save As and Open. Zel's own document
// holds nothing, so through it the content's writes and reads would be no failure points at all.
// This one writes its text through the archive in pieces and reads a file back in pieces: each
// piece's WriteFile or ReadFile is a call of the path, made to fail in turn like any other.
#pragma once

#include "zeldoc.h"

#include <string>

class CPayloadDoc : public CZelDoc {
public:
    // The bytes one WriteFile or ReadFile carries.
    static constexpr UINT kPiece = 16;

    static const CRuntimeClass classCPayloadDoc;
    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;

    std::string m_content;
};

// Puts a payload document holding `content` in the place of the running program's document,
// under the same view, template, title and path; the template makes payload documents from then
// on, for the rest of this run of the program.
CPayloadDoc& UsePayloadDocument(const std::string& content);
