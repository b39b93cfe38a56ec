// The modeless progress window that components and the design model drive through the system
// manager: a picture or an animation, a line of text and a progress bar. The main frame makes it
// hidden at start-up; it shows with the first ShowProgress... call and hides with HideProgress.
#pragma once

#include "model/UserInterfaceSinks.h"
#include "platform/gdi/CBitmap.h"
#include "platform/qt/AnimateCtrl.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ProgressCtrl.h"
#include "platform/qt/Static.h"

class CUID_ProgressModelessDialog : public CDialog, public IProgressWindowSink {
public:
    static constexpr UINT IDD = 193;
    static constexpr UINT IDC_PROGRESS = 1108;
    static constexpr UINT IDC_PICTURE = 1109;
    static constexpr UINT IDC_TEXT = 1110;
    static constexpr UINT IDC_ANIMATION = 1112;
    // The picture shown at first, and the one ShowProgressBitmap shows for resource 0.
    static constexpr UINT IDB_PROGRESS_START = 241;
    static constexpr UINT IDB_PROGRESS_DEFAULT = 248;
    // Our own animation: a strip of frames for ShowProgressAnimation.
    static constexpr UINT IDR_PROGRESS_ANIMATION = 250;
    static constexpr int kProgressAnimationLastFrame = 7;

    explicit CUID_ProgressModelessDialog(CWnd* pParent = nullptr);
    ~CUID_ProgressModelessDialog() override;

    // The caller keeps owning `bitmap` (null keeps the picture); the window shows in bitmap mode.
    void ShowProgress(HBITMAP bitmap, int position, const CString& text) override;
    // Shows the module's picture `bitmapResource` (0: picture 248), which the window keeps until
    // another picture replaces it.
    void ShowProgressBitmap(UINT bitmapResource, int position, const CString& text) override;
    // Plays frames 0 to lastFrame of the animation `animationResource` without end, in place of the
    // progress bar.
    void ShowProgressAnimation(UINT animationResource, int lastFrame, int position, const CString& text) override;
    void SetProgressPos(int position) override;
    void SetProgressText(const CString& text) override;
    void HideProgress() override;

    BOOL OnInitDialog() override;

    int m_bVisible = 0;
    CAnimateCtrl m_ctlAnimation;
    CProgressCtrl m_ctlProgress;
    CStatic m_ctlPicture;
    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // A new bitmap of the module's picture `id`, kept in place of the previous one; null when the
    // module has no such picture (the previous one is kept then).
    HBITMAP LoadKeptBitmap(UINT id);

    CBitmap m_bitmap;
};
