// The drawing engine of a 3D graph control: the engine server the registry names, started with the
// control's window, restarted when the display changes or another engine is chosen, stopped when the
// control goes; and the 2D and 3D sides it hands out.
#pragma once

#include "RUX/IVellDraw.h"
#include "platform/base/CString.h"

namespace trivista {

class CUI_TrivistaCtrl;

class CUI_TrivistaEngine {
public:
    explicit CUI_TrivistaEngine(CUI_TrivistaCtrl& control) : m_control(control) {}
    CUI_TrivistaEngine(const CUI_TrivistaEngine&) = delete;
    CUI_TrivistaEngine& operator=(const CUI_TrivistaEngine&) = delete;
    ~CUI_TrivistaEngine() { Stop(); }

    // Null while no engine runs; the 3D side also when the engine has none or it failed.
    IVellDraw* Draw() const { return m_pVellDraw; }
    IVellDraw2D* Draw2D() const { return m_pVellDraw2D; }
    IVellDraw3D* Draw3D() const { return m_pVellDraw3D; }
    // The registry's "EngineName" of the running engine; SetName when a new one is chosen.
    const CString& Name() const { return m_strEngineName; }
    void SetName(const CString& name) { m_strEngineName = name; }

    // Starts the engine the registry names (asking for one while none starts) and sets its sides up
    // for the control's views; throws when the user gives up or the engine lacks its 2D side.
    void Start();
    void Stop();
    // Start, then the control's data sets and scene objects bound to the new engine; throws what the
    // start throws.
    void StartAndBind();
    // Stops and starts the engine again and binds everything to it; a start that fails leaves the
    // control without engine and answers FALSE.
    BOOL Restart();
    // The 3D side failed to draw: it goes, and the control carries on with the 2D side.
    void Forget3D();
    // The text of an engine start's failure, as the control reports it.
    static CString ErrorText(HRESULT hr);

    // Display changes restart the engine of every control that hears them, once per change of size or
    // colour depth; the display as the control's window found it at creation.
    void InstallDisplayHook();
    void RemoveDisplayHook();
    void RememberDisplay();
    void OnDisplayChange(WPARAM bitsPerPixel, LPARAM size);

private:
    CUI_TrivistaCtrl& m_control;
    IVellDraw* m_pVellDraw = nullptr;
    IVellDraw2D* m_pVellDraw2D = nullptr;
    IVellDraw3D* m_pVellDraw3D = nullptr;
    CString m_strEngineName;
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    int m_nBitsPerPixel = 0;
};

} // namespace trivista
