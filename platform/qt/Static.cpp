/*
 * Implements the static control on a QLabel. MakeControl sets up the label according to the SS_
 * type: aligned text, a filled rectangle, a frame or a line. It then masks frame kinds down to
 * their border and, with SS_NOTIFY, installs a filter that reports clicks to the parent. Text goes
 * through SetControlText and is kept in m_text, but only text kinds display it. Pictures are kept
 * in a ControlPicture that the STM_ handlers change before calling ShowPicture.
 */
#include "platform/qt/Static.h"

#include "platform/gdi/Gdi.h"
#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlMessages_p.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/QtImages_p.h"
#include "platform/qt/QtText.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QRegion>

#include <mutex>

namespace {

constexpr UINT STN_CLICKED = 0;
constexpr UINT STN_DBLCLK = 1;

// SS_NOTIFY statics tell their parent of clicks.
class ClickEvents : public QObject {
public:
    ClickEvents(QObject* parent, std::function<void(UINT)> notify) : QObject(parent), m_notify(std::move(notify)) {}

protected:
    // Returns false so the label still handles the events. Every release reports STN_CLICKED, so
    // the releases of a double click report it as well as STN_DBLCLK.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_notify(STN_CLICKED);
        else if (event->type() == QEvent::MouseButtonDblClick)
            m_notify(STN_DBLCLK);
        return false;
    }

private:
    std::function<void(UINT)> m_notify;
};

// "&File" shows as "File" (the desktop underlines the F); "&&" is one ampersand.
QString WithoutMnemonics(const CString& text)
{
    const QString source = vell::ToQString(text);
    QString shown;
    shown.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        // An '&' followed by any character is dropped and the next character kept, and a trailing
        // lone '&' stays. "A&&B&c" shows as "A&Bc".
        if (source[i] == QLatin1Char('&') && i + 1 < source.size())
            ++i;
        shown.append(source[i]);
    }
    return shown;
}

} // namespace

namespace vell {

void RegisterStaticClass()
{
    static std::once_flag once;
    // std::call_once registers the class only once, however many callers there are, even from
    // several threads.
    std::call_once(once, [] { RegisterControlClass("STATIC", &MakeTemplateControl<CStatic>); });
}

} // namespace vell

CStatic::CStatic() = default;

CStatic::~CStatic() = default;

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

QWidget* CStatic::MakeControl(QWidget* parent)
{
    const DWORD style = GetStyle();
    const DWORD kind = style & SS_TYPEMASK;
    m_label = new QLabel(parent);
    m_label->setAutoFillBackground(true);
    m_label->setFocusPolicy(Qt::NoFocus);
    // SS_CENTERIMAGE centres text kinds vertically; without it text starts at the top.
    const Qt::Alignment vertical = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    switch (kind) {
    case SS_CENTER:
        m_label->setAlignment(Qt::AlignHCenter | vertical);
        m_label->setWordWrap(true);
        break;
    case SS_RIGHT:
        m_label->setAlignment(Qt::AlignRight | vertical);
        m_label->setWordWrap(true);
        break;
    case SS_LEFT:
        m_label->setAlignment(Qt::AlignLeft | vertical);
        m_label->setWordWrap(true);
        break;
    case SS_ICON:
    case SS_BITMAP:
        // Images are centred with SS_CENTERIMAGE and placed top-left otherwise.
        m_label->setAlignment((style & SS_CENTERIMAGE) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        break;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
        QPalette palette = m_label->palette();
        const QColor fill = kind == SS_BLACKRECT ? QColor(Qt::black)
                            : kind == SS_GRAYRECT ? QColor(Qt::gray)
                                                  : QColor(Qt::white);
        // The filled rectangles paint this Window colour through the label's automatic background
        // fill.
        palette.setColor(QPalette::Window, fill);
        m_label->setPalette(palette);
        break;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME:
        // All four frame kinds, the etched one included, get the same plain box.
        m_label->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    case SS_ETCHEDHORZ:
        m_label->setFrameStyle(QFrame::HLine | QFrame::Plain);
        break;
    case SS_ETCHEDVERT:
        m_label->setFrameStyle(QFrame::VLine | QFrame::Plain);
        break;
    default:
        m_label->setAlignment(Qt::AlignLeft | vertical);
        break;
    }
    // SS_SUNKEN adds a box only when the kind has not already given the label a frame.
    if ((style & SS_SUNKEN) && m_label->frameShape() == QFrame::NoFrame)
        m_label->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A framed label would indent its text by half an 'x' from the aligned edges, the top one too,
    // which pushes a line of text in a box one line high through its bottom edge: a pixel of room
    // inside the frame, as the desktop's box leaves, instead.
    if (m_label->frameShape() != QFrame::NoFrame) {
        m_label->setIndent(0);
        m_label->setMargin(1);
    }
    // The label covers its parent's whole area.
    m_label->setGeometry(0, 0, parent->width(), parent->height());
    MaskFrame();
    if (style & SS_NOTIFY) {
        // The filter is owned by Lifetime(), and clicks are reported only while the control is not
        // Quiet().
        m_label->installEventFilter(new ClickEvents(Lifetime(), [this](UINT code) {
            if (!Quiet())
                NotifyParent(code);
        }));
    }
    return m_label;
}

CString CStatic::ControlText() const
{
    return m_text;
}

void CStatic::SetControlText(const CString& text)
{
    // The text is stored before any check, so ControlText returns it even for kinds that show
    // none, or before the label exists.
    m_text = text;
    if (!m_label)
        return;
    const DWORD kind = GetStyle() & SS_TYPEMASK;
    if (kind == SS_BITMAP || kind == SS_ICON)
        return;
    // Frames and rectangles show no text.
    if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP)
        return;
    // With SS_NOPREFIX every ampersand shows as typed.
    m_label->setText((GetStyle() & SS_NOPREFIX) ? vell::ToQString(text) : WithoutMnemonics(text));
}

void CStatic::ShowPicture()
{
    if (!m_label)
        return;
    const QImage image = vell::PictureImage(m_picture);
    // A null image clears the label, which removes the previous picture.
    if (image.isNull())
        m_label->clear();
    else
        m_label->setPixmap(QPixmap::fromImage(image));
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    // Goes through STM_SETIMAGE so the handler stores the bitmap and shows it; the previous bitmap
    // comes back.
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, vell::ControlPicture::kBitmap, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
    return m_picture.Bitmap();
}

HICON CStatic::SetIcon(HICON hIcon)
{
    // The icon travels in wParam, as the STM_SETICON handler reads it.
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}

HICON CStatic::GetIcon() const
{
    return m_picture.Icon();
}

void CStatic::MaskFrame()
{
    QWidget* host = GetWidget();
    const DWORD kind = GetStyle() & SS_TYPEMASK;
    const bool frame = kind == SS_BLACKFRAME || kind == SS_GRAYFRAME || kind == SS_WHITEFRAME || kind == SS_ETCHEDFRAME;
    if (!host || !frame)
        return;
    // Only a one-pixel ring stays visible, and the inside shows what lies behind. A 10 by 10
    // static keeps its outer ring around an 8 by 8 hole.
    const QRect outer(0, 0, host->width(), host->height());
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    host->setMask(QRegion(outer).subtracted(QRegion(inner)));
}

LRESULT CStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = vell::ControlWnd::WindowProc(message, wParam, lParam);
    // The base handles WM_SIZE first, so the mask is rebuilt at the new size.
    if (message == WM_SIZE && m_label)
        MaskFrame();
    return result;
}

// The STM_ messages and the dialog code, one handler each.
struct CStatic::Messages {
    using Message = vell::ControlMessage<CStatic, vell::ControlPicture>;

    static Message::Handler Find(UINT message);

    static LRESULT GetDlgCode(const Message&) { return DLGC_STATIC; }
    static LRESULT SetImage(const Message& m)
    {
        // An icon sent through STM_SETIMAGE is passed on as STM_SETICON, so both messages store
        // and show it the same way.
        if (m.wParam == vell::ControlPicture::kIcon)
            return m.control.SendMessage(STM_SETICON, static_cast<WPARAM>(m.lParam), 0);
        const LRESULT previous = m.parts.Set(vell::ControlPicture::kBitmap, m.lParam);
        m.control.ShowPicture();
        return previous;
    }
    static LRESULT GetImage(const Message& m) { return m.parts.Get(m.wParam); }
    static LRESULT SetIcon(const Message& m)
    {
        const LRESULT previous = m.parts.Set(vell::ControlPicture::kIcon, static_cast<LPARAM>(m.wParam));
        m.control.ShowPicture();
        return previous;
    }
    static LRESULT GetIcon(const Message& m) { return m.parts.Get(vell::ControlPicture::kIcon); }
};

CStatic::Messages::Message::Handler CStatic::Messages::Find(UINT message)
{
    static constexpr auto table = vell::MakeHandlerTable<UINT, Message::Handler>({
        {WM_GETDLGCODE, &GetDlgCode},
        {STM_SETIMAGE, &SetImage},
        {STM_GETIMAGE, &GetImage},
        {STM_SETICON, &SetIcon},
        {STM_GETICON, &GetIcon},
    });
    return table.Find(message);
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_label)
        return vell::ControlWnd::DefWindowProc(message, wParam, lParam);
    // Until MakeControl has created the label, every message goes to the base.
    return Messages::Message{*this, m_picture, message, wParam, lParam}.Run(Messages::Find(message));
}
