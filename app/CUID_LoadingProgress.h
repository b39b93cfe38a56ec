// The window the application shows while it starts: a picture, a status line, a detail line and a
// progress bar. It lives only during start-up, driven step by step by CVellich_DesignApp.
#pragma once

#include "platform/gdi/CBitmap.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ProgressCtrl.h"
#include "platform/qt/Static.h"

#include <functional>

class CUID_LoadingProgress : public CDialog {
public:
    static constexpr UINT IDD = 323;
    static constexpr UINT IDC_PICTURE = 1272;
    static constexpr UINT IDC_PROGRESS = 1189;
    static constexpr UINT IDC_STATUS = 1268;
    static constexpr UINT IDC_DETAIL = 1269;
    // The template's own picture, replaced by the splash picture once the window shows.
    static constexpr UINT IDB_TEMPLATE_PICTURE = 254;
    static constexpr UINT IDB_SPLASH_NIMB = 335;
    static constexpr DWORD kPositionWait = 20;

    static constexpr const char* kCaption = "Vellichord Nimb";
    static constexpr const char* kBitmapFailed = "FAILED: m_bitmap.LoadBitmap(IDB_SPLASH_NIMB)";

    explicit CUID_LoadingProgress(CWnd* pParent = nullptr);
    ~CUID_LoadingProgress() override;

    // Modeless from the template, without a parent.
    BOOL Create();
    // The caption and the splash picture; a missing picture is reported and the window goes on
    // without one.
    void ShowPictureAndTitle();
    // Setting the status clears the detail line.
    void SetStatus(const CString& text);
    void SetDetail(const CString& text);
    void SetRange(short lower, short upper);
    // Moves the bar, then holds the user-interface thread for kPositionWait milliseconds, so that
    // every stage stays readable.
    void SetPosition(int position);

    // Start-up's waits go through here. A trace, when set, hears of every status, detail, range,
    // position and wait ("status ...", "detail ...", "range 0 1", "position 1", "wait 20") and the
    // waits are then only recorded, so tests follow start-up without sleeping.
    using Trace = std::function<void(const CString& entry)>;
    static Trace SetTrace(Trace trace);
    static void Wait(DWORD milliseconds);

    HBITMAP m_hBitmap = nullptr;
    CBitmap m_bitmap;
    CStatic m_ctlPicture;
    CProgressCtrl m_ctlProgress;
    CString m_strStatus;
    CString m_strDetail;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
