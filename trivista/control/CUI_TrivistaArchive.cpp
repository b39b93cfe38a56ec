// The control's archive: its own record around those of the palette, the data sets, the scene
// objects and the windows; the .3do graph files written and read through it, from automation and
// from the Serialize submenu.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/ComError.h"
#include "trivista/control/CUI_ControlRecord.h"
#include "platform/base/ArchiveSave.h"
#include "platform/base/AsideFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/OutsideFile.h"
#include "platform/gdi/CommonDialogs.h"

#include <algorithm>
#include <cerrno>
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
    CUI_ControlFields f;
    f.viewMode = m_nViewMode;
    f.settings = static_cast<const CUI_SettingValues&>(m_Settings);
    f.showAxis = m_bShowAxis;
    f.metaFileName = m_strMetaFileName;
    f.showCursor = m_bShowCursor;
    f.fixedAspectRatio = m_bFixedAspectRatio;
    // A fresh snapshot, which also becomes the control's own window-set record.
    m_Commands.SaveWindowSet(nullptr);
    f.windows = *m_Commands.OwnWindowSet();
    return f;
}

void CUI_TrivistaCtrl::ApplyFields(const CUI_ControlFields& f)
{
    // Straight into the members: no change handler runs.
    CUI_ControlFields::CopyRecorded(f.settings, m_Settings);
    m_bShowAxis = f.showAxis;
    m_strMetaFileName = f.metaFileName;
    m_bShowCursor = f.showCursor;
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
        // Parts of the graph that check their own records throw without knowing the file.
        if (auto* archive = dynamic_cast<CArchiveException*>(refused); archive && archive->m_strFileName.IsEmpty())
            archive->m_strFileName = path;
        error = refused->GetErrorMessage();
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
    const int refused = vell::TargetRefusal(target);
    if (refused != 0 || !aside.Reserve(target)) {
        error = vell::FileWriteError(target, refused != 0 ? refused : errno)->GetErrorMessage();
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
        error = failed->GetErrorMessage();
        failed->Delete();
        return GraphFileResult::Refused;
    } catch (const trivista::ComError& failed) {
        error = failed.Description();
        return GraphFileResult::Refused;
    }
    if (!aside.Commit(vell::AsideFile::Permissions::KeepTarget)) {
        error = vell::FileWriteError(target, errno)->GetErrorMessage();
        return GraphFileResult::Refused;
    }
    return GraphFileResult::Done;
}

VARIANT_BOOL CUI_TrivistaCtrl::RunGraphFileMethod(BOOL load, LPCTSTR file)
{
    CString error;
    const GraphFileResult result = load ? LoadGraphFile(CString(file), error) : SaveGraphFile(CString(file), error);
    if (result == GraphFileResult::NotOpened)
        ThrowError(load ? CTL_E_FILENOTFOUND : CTL_E_PATHFILEACCESSERROR, error);
    return result == GraphFileResult::Done ? VARIANT_TRUE : VARIANT_FALSE;
}

VARIANT_BOOL CUI_TrivistaCtrl::LoadSerialize(LPCTSTR file)
{
    return RunGraphFileMethod(TRUE, file);
}

VARIANT_BOOL CUI_TrivistaCtrl::SaveSerialize(LPCTSTR file)
{
    return RunGraphFileMethod(FALSE, file);
}

void CUI_TrivistaCtrl::RunGraphFileCommand(BOOL load)
{
    CFileDialog dialog(load, kGraphFileExt, nullptr, kGraphFileDialogFlags, kGraphFileFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    CString error;
    const GraphFileResult result =
        load ? LoadGraphFile(dialog.GetPathName(), error) : SaveGraphFile(dialog.GetPathName(), error);
    if (result == GraphFileResult::NotOpened)
        ::MessageBox(GetSafeHwnd(), error, nullptr, MB_OK | MB_ICONEXCLAMATION);
    else if (result == GraphFileResult::Refused)
        ::MessageBox(GetSafeHwnd(), vell::WithFileCause(load ? kGraphNotReadText : kGraphNotWrittenText, error), nullptr,
                     MB_OK | MB_ICONEXCLAMATION);
}

void CUI_TrivistaCtrl::OnLoadGraph()
{
    RunGraphFileCommand(TRUE);
}

void CUI_TrivistaCtrl::OnSaveGraph()
{
    if (CanSaveGraph())
        RunGraphFileCommand(FALSE);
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
