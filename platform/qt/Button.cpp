/*
 * Implements the desktop button on Qt widgets. Each BUTTON window becomes a push button, check
 * box, radio button or painted group frame, chosen by the BS_ type in its style when the widget is
 * made. The check state lives in m_check, and the Qt widget only mirrors it. Clicks go through
 * Clicked, which applies the automatic-button rules, unchecks a radio's group siblings and sends
 * BN_CLICKED to the parent. The public methods send BM_ messages that DefWindowProc routes through
 * a handler table, and a group box masks its window to its frame and title whenever the text or
 * size changes.
 */
#include "platform/qt/Button.h"

#include "platform/gdi/Gdi.h"
#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlMessages_p.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/QtImages_p.h"
#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QPushButton>
#include <QRadioButton>

#include <mutex>

namespace {

// The desktop's group box: a plain rectangle with the title set into its top line.
class GroupFrame : public QWidget {
public:
    // A group box never takes the keyboard focus.
    explicit GroupFrame(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

    void SetTitle(const QString& title)
    {
        m_title = title;
        update();
    }
    // The part the box paints: its frame and its title.
    QRegion Covered() const
    {
        const QRect frame = FrameRect();
        // drawRect with a one-pixel pen reaches one pixel past the right and bottom edges, so the
        // outer region grows by one. Removing the inside leaves the one-pixel ring the frame
        // paints.
        QRegion covered = QRegion(frame.adjusted(0, 0, 1, 1)).subtracted(QRegion(frame.adjusted(1, 1, -1, -1)));
        return covered.united(TitleRect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(FrameRect());
        if (m_title.isEmpty())
            return;
        painter.fillRect(TitleRect(), palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(TitleRect(), Qt::AlignCenter, m_title);
    }

private:
    QRect FrameRect() const
    {
        // The top line sits at half the text height, so it runs through the middle of the title.
        // One pixel comes off the width and height because drawRect draws one pixel further.
        const int top = fontMetrics().height() / 2;
        return QRect(0, top, width() - 1, height() - top - 1);
    }
    QRect TitleRect() const
    {
        const QFontMetrics metrics = fontMetrics();
        // The title starts 6 pixels in and is 4 pixels wider than its text; paintEvent fills it
        // with the window colour so the frame line does not run through it.
        return QRect(6, 0, metrics.horizontalAdvance(m_title) + 4, metrics.height());
    }

    QString m_title;
};

Qt::CheckState QtCheckState(UINT check)
{
    if (check == BST_CHECKED)
        return Qt::Checked;
    // Any value other than checked or indeterminate shows as unchecked.
    return check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

namespace vell {

void RegisterButtonClass()
{
    static std::once_flag once;
    // call_once registers the class a single time however often, and from however many threads,
    // this is called.
    std::call_once(once, [] { RegisterControlClass("BUTTON", &MakeTemplateControl<CButton>); });
}

} // namespace vell

CButton::CButton() = default;

CButton::~CButton() = default;

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

UINT CButton::Kind() const
{
    return GetStyle() & BS_TYPEMASK;
}

bool CButton::IsAuto() const
{
    const UINT kind = Kind();
    return kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE || kind == BS_AUTORADIOBUTTON;
}

bool CButton::IsRadio() const
{
    return Kind() == BS_RADIOBUTTON || Kind() == BS_AUTORADIOBUTTON;
}

QWidget* CButton::MakeControl(QWidget* parent)
{
    const UINT kind = Kind();
    m_button = nullptr;
    m_groupBox = nullptr;
    // Every other kind, BS_PUSHBUTTON and BS_DEFPUSHBUTTON included, falls to the default case and
    // becomes a push button.
    switch (kind) {
    case BS_GROUPBOX:
        m_groupBox = new GroupFrame(parent);
        return m_groupBox;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* box = new QCheckBox(parent);
        box->setTristate(kind == BS_3STATE || kind == BS_AUTO3STATE);
        m_button = box;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        m_button = new QRadioButton(parent);
        // The group is the dialog's (WS_GROUP), not the Qt parent's.
        m_button->setAutoExclusive(false);
        break;
    default: {
        auto* push = new QPushButton(parent);
        // A push button with the focus does not become Qt's default button; only BS_DEFPUSHBUTTON
        // is shown as default.
        push->setAutoDefault(false);
        push->setDefault(kind == BS_DEFPUSHBUTTON);
        m_button = push;
        break;
    }
    }
    m_button->setAutoFillBackground(true);
    QObject::connect(m_button, &QAbstractButton::clicked, Lifetime(), [this] { Clicked(); });
    return m_button;
}

CString CButton::ControlText() const
{
    return m_text;
}

void CButton::SetControlText(const CString& text)
{
    m_text = text;
    if (m_groupBox) {
        static_cast<GroupFrame*>(m_groupBox)->SetTitle(vell::ToQString(text));
        MaskGroupBox();
    }
    else if (m_button && !(GetStyle() & (BS_BITMAP | BS_ICON)))
        m_button->setText(vell::ToQString(text));
}

void CButton::Clicked()
{
    // The handle is kept so that, after the sends and check changes below, BN_CLICKED goes out
    // only if the handle still maps to this button.
    const HWND self = m_hWnd;
    if (m_button && m_button->isCheckable()) {
        // The desktop's button changes its check itself only when it is automatic.
        if (IsAuto()) {
            if (IsRadio())
                m_check = BST_CHECKED;
            else if (Kind() == BS_AUTO3STATE)
                m_check = m_check == BST_UNCHECKED ? BST_CHECKED : m_check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED;
            else
                m_check = m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            if (IsRadio())
                UncheckGroupSiblings();
        }
        QuietScope quiet(*this);
        if (auto* box = qobject_cast<QCheckBox*>(m_button))
            box->setCheckState(QtCheckState(m_check));
        else
            m_button->setChecked(m_check == BST_CHECKED);
    }
    if (CWnd::FromHandle(self) == this)
        NotifyParent(BN_CLICKED);
}

void CButton::UncheckGroupSiblings()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // Walks the dialog group from this button until it wraps back to it or runs out. Only siblings
    // whose dialog code marks them as radio buttons are sent BM_SETCHECK.
    for (CWnd* other = parent->GetNextDlgGroupItem(this); other && other != this;
         other = parent->GetNextDlgGroupItem(other)) {
        if (other->SendMessage(WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            other->SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

int CButton::GetCheck() const
{
    return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0));
}

void CButton::SetCheck(int nCheck)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
}

UINT CButton::GetState() const
{
    return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0));
}

void CButton::SetState(BOOL bHighlight)
{
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight), 0);
}

UINT CButton::GetButtonStyle() const
{
    // The button style is the low word of the window style, the BS_ type with its flags.
    return GetStyle() & 0xFFFF;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    SendMessage(BM_SETSTYLE, nStyle, bRedraw);
}

HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, vell::ControlPicture::kBitmap, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CButton::GetBitmap() const
{
    return m_picture.Bitmap();
}

HICON CButton::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, vell::ControlPicture::kIcon, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CButton::GetIcon() const
{
    return m_picture.Icon();
}

void CButton::ShowImage()
{
    if (!m_button)
        return;
    // A null image restores the text and clears the icon. Otherwise the icon is shown at the
    // image's own size and the text is hidden.
    const QImage image = vell::PictureImage(m_picture);
    if (image.isNull()) {
        m_button->setIcon(QIcon());
        m_button->setText(vell::ToQString(m_text));
        return;
    }
    m_button->setIcon(QIcon(QPixmap::fromImage(image)));
    m_button->setIconSize(image.size());
    m_button->setText(QString());
}

void CButton::MaskGroupBox()
{
    if (!m_groupBox || !GetWidget())
        return;
    // The group frame is sized to the window's widget before its covered region is taken for that
    // widget's mask.
    m_groupBox->resize(GetWidget()->size());
    GetWidget()->setMask(static_cast<GroupFrame*>(m_groupBox)->Covered());
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base procedure runs first, so after WM_SIZE the mask is rebuilt for the new size.
    const LRESULT result = vell::ControlWnd::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE)
        MaskGroupBox();
    return result;
}

// The BM_ messages and the dialog code, one handler each.
struct CButton::Messages {
    using Message = vell::ControlMessage<CButton>;

    static Message::Handler Find(UINT message);

    static bool Checkable(const CButton& button) { return button.m_button && button.m_button->isCheckable(); }

    static LRESULT GetDlgCode(const Message& m)
    {
        // Default and plain push buttons say which they are, and radio buttons say they are
        // radios; a group box reads as static text.
        const UINT kind = m.control.Kind();
        if (kind == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (m.control.IsRadio())
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (kind == BS_GROUPBOX)
            return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    // Push buttons and group boxes always report unchecked.
    static LRESULT GetCheck(const Message& m) { return Checkable(m.control) ? m.control.m_check : BST_UNCHECKED; }
    static LRESULT SetCheck(const Message& m)
    {
        CButton& button = m.control;
        if (!Checkable(button))
            return 0;
        const UINT check = static_cast<UINT>(m.wParam);
        const UINT kind = button.Kind();
        // On a two-state button an indeterminate request becomes checked, and any value above
        // indeterminate becomes unchecked. For example wParam 2 on BS_AUTOCHECKBOX checks it,
        // while 5 unchecks it. No BN_CLICKED is sent and radio siblings are left as they are.
        button.m_check = check == BST_INDETERMINATE && !(kind == BS_3STATE || kind == BS_AUTO3STATE) ? BST_CHECKED
                         : check > BST_INDETERMINATE                                                 ? BST_UNCHECKED
                                                                                                     : check;
        QuietScope quiet(button);
        if (auto* box = qobject_cast<QCheckBox*>(button.m_button))
            box->setCheckState(QtCheckState(button.m_check));
        else
            button.m_button->setChecked(button.m_check == BST_CHECKED);
        return 0;
    }
    static LRESULT GetState(const Message& m)
    {
        // The check value fills the low bits, with BST_PUSHED and BST_FOCUS added from the widget.
        UINT state = m.control.m_check;
        if (m.control.m_button && m.control.m_button->isDown())
            state |= BST_PUSHED;
        if (m.control.ControlWidget()->hasFocus())
            state |= BST_FOCUS;
        return state;
    }
    static LRESULT SetState(const Message& m)
    {
        if (m.control.m_button)
            m.control.m_button->setDown(m.wParam != 0);
        return 0;
    }
    static LRESULT SetStyle(const Message& m)
    {
        const UINT kind = static_cast<UINT>(m.wParam) & BS_TYPEMASK;
        // The whole low word is replaced, BS_ type and flags alike, while the window styles in the
        // high word are kept.
        m.control.ModifyStyle(0xFFFF, static_cast<DWORD>(m.wParam) & 0xFFFF);
        // Only the default look of push buttons changes without a new widget.
        if (auto* push = qobject_cast<QPushButton*>(m.control.m_button))
            push->setDefault(kind == BS_DEFPUSHBUTTON);
        return 0;
    }
    static LRESULT Click(const Message& m)
    {
        // A click on a disabled button does nothing. Otherwise it takes the same path as a user's
        // click, including Clicked and BN_CLICKED.
        if (m.control.m_button && m.control.m_button->isEnabled())
            m.control.m_button->click();
        return 0;
    }
    static LRESULT GetImage(const Message& m) { return m.control.m_picture.Get(m.wParam); }
    static LRESULT SetImage(const Message& m)
    {
        // Answers the previous image of that kind, as BM_SETIMAGE does.
        const LRESULT previous = m.control.m_picture.Set(m.wParam, m.lParam);
        m.control.ShowImage();
        return previous;
    }
};

CButton::Messages::Message::Handler CButton::Messages::Find(UINT message)
{
    static constexpr auto table = vell::MakeHandlerTable<UINT, Message::Handler>({
        {WM_GETDLGCODE, &GetDlgCode},
        {BM_GETCHECK, &GetCheck},
        {BM_SETCHECK, &SetCheck},
        {BM_GETSTATE, &GetState},
        {BM_SETSTATE, &SetState},
        {BM_SETSTYLE, &SetStyle},
        {BM_CLICK, &Click},
        {BM_GETIMAGE, &GetImage},
        {BM_SETIMAGE, &SetImage},
    });
    return table.Find(message);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Until the widget exists every message goes to the base procedure.
    if (!ControlWidget())
        return vell::ControlWnd::DefWindowProc(message, wParam, lParam);
    return Messages::Message{*this, *this, message, wParam, lParam}.Run(Messages::Find(message));
}
