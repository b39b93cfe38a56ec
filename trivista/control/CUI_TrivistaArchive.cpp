// The control's archive: its own record around those of the palette, the data sets, the scene
// objects and the windows; the .3do graph files written and read through it, from automation and
// from the Serialize submenu.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/ComError.h"
#include "trivista/control/CUI_ControlRecord.h"
#include "platform/base/AsideFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/OutsideFile.h"
#include "platform/gdi/CommonDialogs.h"

#include <algorithm>
#include <string>
#include <vector>

namespace trivista {

namespace {

// The flags of both graph file dialogs.
constexpr DWORD kGraphFileDialogFlags =
    OFN_OVERWRITEPROMPT | OFN_SHAREAWARE | OFN_NOREADONLYRETURN | OFN_EXPLORER | OFN_LONGNAMES | OFN_ENABLESIZING;

// The rest of a loading archive. The control's record ends the archive, and reading it whole
// first tells the reader how many bytes each optional piece has left to it.
std::vector<BYTE> ReadToEnd(CArchive& ar)
{
    std::vector<BYTE> bytes;
    BYTE chunk[4096];
    for (;;) {
        const UINT read = ar.Read(chunk, sizeof chunk);
        bytes.insert(bytes.end(), chunk, chunk + read);
        if (read < sizeof chunk)
            return bytes;
        if (bytes.size() > 0x7FFFFFFFu)
            AfxThrowArchiveException(CArchiveException::genericException);
    }
}

// The stock properties the framework's records carry, to put back when a load is refused.
struct StockState {
    CSize extent;
    COLORREF back;
    COLORREF fore;
    BOOL enabled;
    CString text;
};

} // namespace

// ---- the fields ---------------------------------------------------------------------------

CUI_ControlFields CUI_TrivistaCtrl::CaptureFields()
{
    const CUI_TrivistaSettings& s = m_Settings;
    CUI_ControlFields f;
    f.viewMode = m_nViewMode;
    f.backgroundColor = s.m_BackgroundColor;
    f.engine = s.m_strGraphEngine;
    f.autoHideLegend = s.m_bAutoHideLegend;
    f.childInfoWindow = s.m_bChildInfoWindow;
    f.showToolTips = s.m_bShowToolTips;
    f.axes[0] = {s.m_strAxisLabel[0], s.m_ShowXMajorGrid, s.m_ShowXMinorGrid, s.m_XAxisColor,  s.m_XMajorGridColor,
                 s.m_XMinorGridColor,  s.m_XMajorTicks,    s.m_XMinorTicks,    s.m_XScaleFormat, s.m_XDisplayMode};
    f.axes[1] = {s.m_strAxisLabel[1], s.m_ShowYMajorGrid, s.m_ShowYMinorGrid, s.m_YAxisColor,  s.m_YMajorGridColor,
                 s.m_YMinorGridColor,  s.m_YMajorTicks,    s.m_YMinorTicks,    s.m_YScaleFormat, s.m_YDisplayMode};
    f.axes[2] = {s.m_strAxisLabel[2], s.m_ShowZMajorGrid, s.m_ShowZMinorGrid, s.m_ZAxisColor,  s.m_ZMajorGridColor,
                 s.m_ZMinorGridColor,  s.m_ZMajorTicks,    s.m_ZMinorTicks,    s.m_ZScaleFormat, s.m_ZDisplayMode};
    f.infoTextColor = s.m_InfoTextColor;
    f.infoBackColor = s.m_InfoBackColor;
    f.showDiffTracerInfo = s.m_ShowDiffTracerInfo;
    f.showRegionInfo = s.m_ShowRegionInfo;
    f.showTracerInfo = s.m_ShowTracerInfo;
    f.showMarkerInfo = s.m_ShowMarkerInfo;
    f.showZoomInfo = s.m_ShowZoomInfo;
    f.infoTransparent = s.m_bInfoTransparent;
    f.infoVisible = s.m_bInfoVisible;
    f.showPositionInfo = s.m_ShowPositionInfo;
    f.infoFont = s.m_strInfoFont;
    f.showAxis = m_bShowAxis;
    f.camTranslation[0] = s.m_XCamTranslation;
    f.camTranslation[1] = s.m_YCamTranslation;
    f.camTranslation[2] = s.m_ZCamTranslation;
    f.camRotation[0] = s.m_XCamRotation;
    f.camRotation[1] = s.m_YCamRotation;
    f.camRotation[2] = s.m_ZCamRotation;
    f.quality3D = s.m_Quality3D;
    f.metaFileName = m_strMetaFileName;
    f.showCursor = m_bShowCursor;
    f.fastHideLegend = s.m_bFastHideLegend;
    f.moveDirection = static_cast<LONG>(s.MoveDirection);
    f.fixedAspectRatio = m_bFixedAspectRatio;
    // A fresh snapshot, which also becomes the control's own window-set record.
    m_Commands.SaveWindowSet(nullptr);
    f.windows = *m_Commands.OwnWindowSet();
    return f;
}

void CUI_TrivistaCtrl::ApplyFields(const CUI_ControlFields& f)
{
    CUI_TrivistaSettings& s = m_Settings;
    // Straight into the members: no change handler runs.
    s.m_BackgroundColor = f.backgroundColor;
    s.m_strGraphEngine = f.engine;
    s.m_bAutoHideLegend = f.autoHideLegend;
    s.m_bChildInfoWindow = f.childInfoWindow;
    s.m_bShowToolTips = f.showToolTips;
    struct AxisMembers {
        CString& label;
        BOOL& showMajorGrid;
        BOOL& showMinorGrid;
        COLORREF& axisColor;
        COLORREF& majorGridColor;
        COLORREF& minorGridColor;
        short& majorTicks;
        short& minorTicks;
        short& scaleFormat;
        short& displayMode;
    };
    const AxisMembers axes[3] = {
        {s.m_strAxisLabel[0], s.m_ShowXMajorGrid, s.m_ShowXMinorGrid, s.m_XAxisColor, s.m_XMajorGridColor,
         s.m_XMinorGridColor, s.m_XMajorTicks, s.m_XMinorTicks, s.m_XScaleFormat, s.m_XDisplayMode},
        {s.m_strAxisLabel[1], s.m_ShowYMajorGrid, s.m_ShowYMinorGrid, s.m_YAxisColor, s.m_YMajorGridColor,
         s.m_YMinorGridColor, s.m_YMajorTicks, s.m_YMinorTicks, s.m_YScaleFormat, s.m_YDisplayMode},
        {s.m_strAxisLabel[2], s.m_ShowZMajorGrid, s.m_ShowZMinorGrid, s.m_ZAxisColor, s.m_ZMajorGridColor,
         s.m_ZMinorGridColor, s.m_ZMajorTicks, s.m_ZMinorTicks, s.m_ZScaleFormat, s.m_ZDisplayMode},
    };
    for (int i = 0; i < 3; ++i) {
        const CUI_AxisFields& read = f.axes[i];
        const AxisMembers& member = axes[i];
        member.label = read.label;
        member.showMajorGrid = read.showMajorGrid;
        member.showMinorGrid = read.showMinorGrid;
        member.axisColor = read.axisColor;
        member.majorGridColor = read.majorGridColor;
        member.minorGridColor = read.minorGridColor;
        member.majorTicks = read.majorTicks;
        member.minorTicks = read.minorTicks;
        member.scaleFormat = read.scaleFormat;
        member.displayMode = read.displayMode;
    }
    s.m_InfoTextColor = f.infoTextColor;
    s.m_InfoBackColor = f.infoBackColor;
    s.m_ShowDiffTracerInfo = f.showDiffTracerInfo;
    s.m_ShowRegionInfo = f.showRegionInfo;
    s.m_ShowTracerInfo = f.showTracerInfo;
    s.m_ShowMarkerInfo = f.showMarkerInfo;
    s.m_ShowZoomInfo = f.showZoomInfo;
    s.m_bInfoTransparent = f.infoTransparent;
    s.m_bInfoVisible = f.infoVisible;
    s.m_ShowPositionInfo = f.showPositionInfo;
    s.m_strInfoFont = f.infoFont;
    m_bShowAxis = f.showAxis;
    s.m_XCamTranslation = f.camTranslation[0];
    s.m_YCamTranslation = f.camTranslation[1];
    s.m_ZCamTranslation = f.camTranslation[2];
    s.m_XCamRotation = f.camRotation[0];
    s.m_YCamRotation = f.camRotation[1];
    s.m_ZCamRotation = f.camRotation[2];
    s.m_Quality3D = f.quality3D;
    m_strMetaFileName = f.metaFileName;
    m_bShowCursor = f.showCursor;
    s.m_bFastHideLegend = f.fastHideLegend;
    s.MoveDirection = f.moveDirection;
    m_bFixedAspectRatio = f.fixedAspectRatio;
}

// ---- the archive --------------------------------------------------------------------------

void CUI_TrivistaCtrl::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CaptureFields().Write(ar);
        m_Palette.Serialize(ar);
        if (m_bSerializeData)
            m_GraphObjects.Serialize(ar, nullptr);
        m_ObjectManager.Serialize(ar);
        m_ObjectManager.WriteLabelRecord(ar);
        m_InfoWnd.Serialize(ar);
        m_Legend.Serialize(ar);
        m_LegendStrip.Serialize(ar);
        m_MenuStrip.Serialize(ar);
        if (m_Engine.Draw3D()) {
            CUI_CameraFields camera;
            m_Engine.Draw3D()->GetCamPos(&camera.position);
            m_Engine.Draw3D()->GetCamCoi(&camera.centre);
            m_Engine.Draw3D()->GetCamRoll(&camera.roll);
            camera.Write(ar);
        }
        return;
    }
    std::vector<BYTE> bytes = ReadToEnd(ar);
    CUI_ControlRecord record;
    ReadControlRecord(bytes, m_bSerializeData, record);
    try {
        ApplyRecord(record);
    } catch (const trivista::ComError&) {
        AfxThrowArchiveException(CArchiveException::genericException);
    }
}

void CUI_TrivistaCtrl::ApplyRecord(CUI_ControlRecord& record)
{
    ApplyFields(record.fields);
    const LONG mode = record.fields.viewMode;
    if ((mode == 0 && m_Engine.Draw2D()) || (mode == 1 && m_Engine.Draw3D()))
        SwitchView(static_cast<int>(mode));
    m_Palette.TakeColorsFrom(record.palette);

    int active = m_GraphObjects.GetActiveIndex();
    if (record.sets) {
        m_pCopyDataSet = nullptr;
        m_GraphObjects.TakeSetsFrom(*record.sets, m_Engine.Draw());
        active = m_GraphObjects.GetActiveIndex();
        if (GetSafeHwnd()) {
            m_3DView.ClearNavigatorEntries();
            m_Legend.RemoveAllItems();
            for (int i = 0; i < m_GraphObjects.GetCount(); ++i)
                m_Legend.AddItem(m_GraphObjects.GetAt(i));
        }
    }

    // The tools let go of the objects that are about to go.
    m_ToolManager.GetSelectTool().ForgetSelection();
    if (m_ToolManager.GetCurrentTool() && m_ToolManager.GetCurrentTool() != &m_ToolManager.GetSelectTool())
        m_ToolManager.ResetTool();
    m_ObjectManager.ReplaceObjects(std::move(record.objects));
    m_ToolManager.GetSelectTool().Select(m_ObjectManager.GetSelectedObject());

    // A window record is applied only to a window that exists.
    if (record.infoWindow && m_InfoWnd.GetSafeHwnd()) {
        m_InfoWnd.ApplyRecord(*record.infoWindow);
        m_InfoWnd.SetTransparent(m_InfoWnd.IsTransparent());
    }
    if (record.legend && m_Legend.GetSafeHwnd())
        m_Legend.ApplyRecord(*record.legend);
    if (record.legendButton && m_LegendStrip.GetSafeHwnd())
        m_LegendStrip.ApplyRecord(*record.legendButton);
    if (record.menuButton && m_MenuStrip.GetSafeHwnd())
        m_MenuStrip.ApplyRecord(*record.menuButton);

    m_Commands.RestoreWindowSet(&record.fields.windows);
    SetViewMode(0, 0, 0);

    if (record.camera && m_Engine.Draw3D()) {
        m_Engine.Draw3D()->SetCamPos(record.camera->position);
        m_Engine.Draw3D()->SetCamCoi(record.camera->centre);
        m_Engine.Draw3D()->SetCamRoll(record.camera->roll);
    }

    if (!GetSafeHwnd())
        return;
    const RECT& bar = m_2DView.colorBarRect;
    m_Palette.CreatePaletteBitmap(bar.left, bar.top, bar.right, bar.bottom);
    if (!m_Engine.Draw())
        return;
    std::vector<ULONG> colours(static_cast<std::size_t>(m_Palette.GetCount()));
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = m_Palette.GetColor(static_cast<UINT>(i));
    m_Engine.Draw()->SetPalette(colours.data(), static_cast<ULONG>(colours.size()));
    if (record.sets)
        m_GraphObjects.SetActive(active);
    SetRedrawNeeded();
    Redraw(TRUE);
}

// ---- graph files --------------------------------------------------------------------------

CUI_TrivistaCtrl::GraphFileResult CUI_TrivistaCtrl::LoadGraphFile(const CString& path, CString& error)
{
    // Data sets of millions of points fit many times over.
    constexpr ULONGLONG kMaxGraphFileBytes = 1ULL << 30;
    vell::OutsideFileError opening;
    const std::unique_ptr<CFile> file = vell::OpenOutsideFile(path, kMaxGraphFileBytes, &opening);
    if (!file) {
        error = opening.GetErrorMessage();
        return GraphFileResult::NotOpened;
    }
    const StockState stock{GetInitialSize(), GetBackColor(), GetForeColor(), GetEnabled(), GetText()};
    try {
        CArchive ar(file.get(), CArchive::load, 4096);
        ar.m_strFileName = path;
        CPropExchange exchange(ar);
        DoPropExchange(&exchange);
        // Every control that saved itself had a size, its window's or the one it was to be given:
        // a file without one (512 zero bytes read as a whole archive) is no saved control.
        const CSize extent = GetInitialSize();
        if (extent.cx <= 0 || extent.cy <= 0)
            ThrowCorruptArchive(ar, "control extent: no saved control is this small");
        Serialize(ar);
        ar.Close();
    } catch (CException* refused) {
        refused->Delete();
        // The control's own record was not applied; the framework's went straight in: put them back.
        SetInitialSize(stock.extent.cx, stock.extent.cy);
        SetBackColor(stock.back);
        SetForeColor(stock.fore);
        SetEnabled(stock.enabled);
        SetText(stock.text);
        return GraphFileResult::Refused;
    }
    return GraphFileResult::Done;
}

CUI_TrivistaCtrl::GraphFileResult CUI_TrivistaCtrl::SaveGraphFile(const CString& path, CString& error)
{
    const std::string target(static_cast<const char*>(path));
    // Written beside the target and moved over it whole, so a failed save leaves the previous file.
    vell::AsideFile aside;
    if (!vell::AsideFile::MayReplace(target) || !aside.Reserve(target)) {
        error = CFileException(CFileException::accessDenied, -1, path).GetErrorMessage();
        return GraphFileResult::NotOpened;
    }
    try {
        CFile file(aside.Descriptor());
        file.SetFilePath(path);
        CArchive ar(&file, CArchive::store, 4096);
        ar.m_strFileName = path;
        CPropExchange exchange(ar);
        DoPropExchange(&exchange);
        Serialize(ar);
        ar.Close();
    } catch (CException* failed) {
        failed->Delete();
        aside.Abandon();
        return GraphFileResult::Refused;
    } catch (const trivista::ComError&) {
        aside.Abandon();
        return GraphFileResult::Refused;
    }
    if (!aside.Commit(vell::AsideFile::Permissions::KeepTarget)) {
        aside.Abandon();
        return GraphFileResult::Refused;
    }
    return GraphFileResult::Done;
}

VARIANT_BOOL CUI_TrivistaCtrl::LoadSerialize(LPCTSTR file)
{
    CString error;
    const GraphFileResult result = LoadGraphFile(CString(file), error);
    if (result == GraphFileResult::NotOpened)
        ThrowError(CTL_E_FILENOTFOUND, error);
    return result == GraphFileResult::Done ? VARIANT_TRUE : VARIANT_FALSE;
}

VARIANT_BOOL CUI_TrivistaCtrl::SaveSerialize(LPCTSTR file)
{
    CString error;
    const GraphFileResult result = SaveGraphFile(CString(file), error);
    if (result == GraphFileResult::NotOpened)
        ThrowError(CTL_E_PATHFILEACCESSERROR, error);
    return result == GraphFileResult::Done ? VARIANT_TRUE : VARIANT_FALSE;
}

void CUI_TrivistaCtrl::OnLoadGraph()
{
    CFileDialog dialog(TRUE, kGraphFileExt, nullptr, kGraphFileDialogFlags, kGraphFileFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    CString error;
    const GraphFileResult result = LoadGraphFile(dialog.GetPathName(), error);
    if (result == GraphFileResult::NotOpened)
        ::MessageBox(GetSafeHwnd(), error, nullptr, MB_OK | MB_ICONEXCLAMATION);
    else if (result == GraphFileResult::Refused)
        ::MessageBox(GetSafeHwnd(), kGraphNotReadText, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void CUI_TrivistaCtrl::OnSaveGraph()
{
    if (!CanSaveGraph())
        return;
    CFileDialog dialog(FALSE, kGraphFileExt, nullptr, kGraphFileDialogFlags, kGraphFileFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    CString error;
    const GraphFileResult result = SaveGraphFile(dialog.GetPathName(), error);
    if (result == GraphFileResult::NotOpened)
        ::MessageBox(GetSafeHwnd(), error, nullptr, MB_OK | MB_ICONEXCLAMATION);
    else if (result == GraphFileResult::Refused)
        ::MessageBox(GetSafeHwnd(), kGraphNotWrittenText, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CUI_TrivistaCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_LOAD_GRAPH:
        OnLoadGraph();
        return TRUE;
    case ID_SAVE_GRAPH:
        OnSaveGraph();
        return TRUE;
    default:
        return COleControl::OnCommand(wParam, lParam);
    }
}

} // namespace trivista
