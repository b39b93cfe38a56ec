// The catalogue entry of one sample signal type: its name, identifier and the pen links of the type
// are drawn with. The entries live as long as the library is loaded; references to them only hold
// the module.
#pragma once

#include "framework/CatalogueEntry.h"
#include "framework/ISignalProperties.h"
#include "platform/gdi/CPen.h"

namespace samples {

class SignalTypeEntry final : public vell::CatalogueEntry<ISignalProperties> {
public:
    SignalTypeEntry(const GUID& type, const char* name, int penStyle, int penWidth, COLORREF penColor);
    ~SignalTypeEntry();

    // ISignalProperties
    CPen* GetPen() override { return &m_pen; }
    CString GetName() override { return m_name; }
    // Drawn on first use, in the pen's colour, so that it is made after the drawing layer is up.
    HICON GetIcon() override;
    void Reserved6() override {}
    void Reserved7() override {}
    GUID* GetGUID(GUID* type) override;

    const GUID& Type() const { return m_type; }
    const char* Name() const { return m_name; }

private:
    GUID m_type;
    const char* m_name;
    CPen m_pen;
    COLORREF m_color;
    HICON m_icon = nullptr;
};

// The types in item order (items 1 and 2).
int SignalTypeCount();
// index 1..SignalTypeCount().
SignalTypeEntry& SignalTypeAt(int index);
// Null when no type has that name.
SignalTypeEntry* FindSignalType(const CString& name);

} // namespace samples
