#include "platform/qt/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vell {
namespace {

constexpr const char* kContentsTopic = "contents";

QString PagePath(const QString& folder, const QString& topic)
{
    return folder + QLatin1Char('/') + topic + QStringLiteral(".html");
}

QUrl PageUrl(const QString& path)
{
    // A resource path (":/help/x.html") is read by the browser through the qrc scheme, so that the
    // pages' relative links resolve inside the same folder.
    if (path.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(path);
}

QString PathOfUrl(const QUrl& url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    return url.toLocalFile();
}

// The title of a page: its heading's text. The contents page's heading names the whole help; the
// window calls that page Contents, as the button that opens it does.
QByteArray TitleOfPage(const QByteArray& page, const QUrl& url)
{
    if (url.fileName() == QLatin1String(kContentsTopic) + QStringLiteral(".html"))
        return QByteArrayLiteral("Contents");
    const qsizetype open = page.indexOf("<h1");
    const qsizetype start = open < 0 ? -1 : page.indexOf('>', open);
    const qsizetype end = start < 0 ? -1 : page.indexOf("</h1>", start);
    if (end < 0)
        return {};
    QByteArray title = page.mid(start + 1, end - start - 1);
    // Markup inside the heading (a <b>, a <br>) is no part of a window title.
    for (qsizetype tag = title.indexOf('<'); tag >= 0; tag = title.indexOf('<', tag)) {
        const qsizetype close = title.indexOf('>', tag);
        title.remove(tag, close < 0 ? title.size() - tag : close - tag + 1);
    }
    return title.simplified();
}

// A page file holds its content from its heading on; every page shows in the same frame, which
// tells the browser the pages' encoding and gives the page its title.
QByteArray FramedPage(const QByteArray& page, const QUrl& url)
{
    return QByteArrayLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
           TitleOfPage(page, url) + QByteArrayLiteral("</title>\n</head>\n<body>\n") + page +
           QByteArrayLiteral("</body>\n</html>\n");
}

// Follows links like any browser, except that a link to a page that does not exist opens the
// contents.
class PageBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QString m_folder;

    QVariant loadResource(int type, const QUrl& name) override
    {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || resource.typeId() != QMetaType::QByteArray)
            return resource;
        return FramedPage(resource.toByteArray(), name);
    }

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override
    {
        const QUrl page = (source().isValid() ? source().resolved(name) : name).adjusted(QUrl::RemoveFragment);
        const bool isPage = type == QTextDocument::HtmlResource || type == QTextDocument::UnknownResource;
        if (isPage && !m_folder.isEmpty() && !QFile::exists(PathOfUrl(page))) {
            QTextBrowser::doSetSource(PageUrl(PagePath(m_folder, QString::fromLatin1(kContentsTopic))), type);
            return;
        }
        QTextBrowser::doSetSource(name, type);
    }
};

QToolButton* MakeButton(QWidget* parent, const QString& text, const QKeySequence& keys)
{
    auto* button = new QToolButton(parent);
    auto* action = new QAction(text, button);
    action->setShortcut(keys);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QPointer<HelpWindow>& TheWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

} // namespace

HelpWindow* HelpWindow::Instance(bool make)
{
    QPointer<HelpWindow>& window = TheWindow();
    if (!window && make)
        window = new HelpWindow; // deletes itself when closed
    return window;
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpWindow"));
    resize(640, 560);

    auto* browser = new PageBrowser(this);
    browser->setOpenExternalLinks(true);
    m_browser = browser;

    // Esc closes the help as it closes a dialog.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    m_contents = MakeButton(this, tr("&Contents"), QKeySequence(Qt::ALT | Qt::Key_Home));
    QToolButton* back = MakeButton(this, tr("&Back"), QKeySequence::Back);
    QToolButton* forward = MakeButton(this, tr("&Forward"), QKeySequence::Forward);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_contents->defaultAction(), &QAction::triggered, this,
            [this] { ShowTopic(m_folder, QString::fromLatin1(kContentsTopic)); });
    connect(back->defaultAction(), &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward->defaultAction(), &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(tr("%1 - Help").arg(PageTitle())); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
}

QRect HelpWindow::PlaceBeside(const QSize& size, const QRect& anchor, const QRect& screen)
{
    constexpr int kGap = 8;
    const QSize fitted = size.boundedTo(screen.size());
    QRect placed(QPoint(anchor.right() + 1 + kGap, anchor.top()), fitted);
    if (placed.right() > screen.right()) {
        placed.moveLeft(anchor.left() - kGap - fitted.width());
        // No room on either side: over the main window's right part, below its menu and tool bars,
        // so that the menus the user reaches for first stay in sight.
        if (placed.left() < screen.left())
            placed.moveTopLeft(QPoint(anchor.right() - kGap - fitted.width(), anchor.top() + anchor.height() / 8));
    }
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() + 1 - fitted.width()));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() + 1 - fitted.height()));
    return placed;
}

void HelpWindow::ShowTopic(const QString& folder, const QString& topic, QWidget* beside)
{
    m_folder = folder;
    static_cast<PageBrowser*>(m_browser)->m_folder = folder;
    const QString path = PagePath(folder, topic);
    const QString shown = QFile::exists(path) ? path : PagePath(folder, QString::fromLatin1(kContentsTopic));
    m_browser->setSource(PageUrl(shown));
    FollowModalWindow();
    // Without a window manager a new top-level window opens at the screen's corner, over the main
    // window's menus; placed here, it opens where the user looks with any desktop.
    if (!isVisible() && beside != nullptr && beside != this) {
        if (QScreen* screen = beside->screen()) {
            // The frame the desktop puts round a window is known only once it shows: the main
            // window's stands for it.
            const QSize frame = beside->frameGeometry().size() - beside->size();
            const QRect placed = PlaceBeside(size() + frame, beside->frameGeometry(), screen->availableGeometry());
            move(placed.topLeft());
            resize(placed.size() - frame);
        }
    }
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && active != this)
        m_cameFrom = active;
    show();
    raise();
    activateWindow();
}

void HelpWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted() || !isActiveWindow())
        return;
    // Without a window manager nobody else gives the keyboard back once this window goes.
    if (m_cameFrom && m_cameFrom->isVisible() && m_cameFrom->isEnabled())
        m_cameFrom->activateWindow();
}

QString HelpWindow::CurrentTopic() const
{
    const QString file = m_browser->source().fileName();
    return file.endsWith(QStringLiteral(".html")) ? file.chopped(5) : file;
}

QString HelpWindow::PageTitle() const
{
    return m_browser->documentTitle();
}

void HelpWindow::FollowModalWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != m_owner)
        SetOwner(modal);
}

void HelpWindow::SetOwner(QWidget* owner)
{
    if (m_owner)
        m_owner->removeEventFilter(this);
    const QRect frame = geometry();
    const bool shown = isVisible();
    setParent(owner, Qt::Window);
    setGeometry(frame);
    m_owner = owner;
    if (owner)
        owner->installEventFilter(this);
    if (shown)
        show();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner && event->type() == QEvent::Hide)
        SetOwner(nullptr);
    return QWidget::eventFilter(watched, event);
}

} // namespace vell
