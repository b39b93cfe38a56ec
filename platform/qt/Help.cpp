#include "platform/qt/Help.h"

#include "platform/qt/CommandTable.h"
#include "platform/qt/ControlBar.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/Menu_p.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WinApp.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <map>

namespace vell {
namespace {

QString& Folder()
{
    static QString folder = QStringLiteral(":/help");
    return folder;
}

using TopicTable = std::map<QString, QString>;

// The table of the current folder, read again whenever the folder changes.
const TopicTable& Topics()
{
    static TopicTable table;
    static QString readFrom;
    if (readFrom == Folder() && !table.empty())
        return table;
    table.clear();
    readFrom = Folder();
    QFile file(Folder() + QStringLiteral("/topics.map"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    QTextStream lines(&file);
    while (!lines.atEnd()) {
        const QStringList words = lines.readLine().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 3 && !words[0].startsWith(QLatin1Char('#')))
            table[words[0] + QLatin1Char(' ') + words[1]] = words[2];
    }
    return table;
}

QString Lookup(const QString& key)
{
    const TopicTable& table = Topics();
    const auto entry = table.find(key);
    return entry == table.end() ? QString() : entry->second;
}

// What identifies the window, most particular first: a dialog's template, a bar's id, then its
// class and the classes it derives from.
QStringList KeysOf(CWnd& window)
{
    QStringList keys;
    if (auto* dialog = dynamic_cast<CDialog*>(&window)) {
        const UINT id = dialog->m_nIDHelp != 0 ? dialog->m_nIDHelp : dialog->m_nIDTemplate;
        if (id != 0)
            keys << QStringLiteral("dialog %1").arg(id);
    }
    if (dynamic_cast<CControlBar*>(&window) != nullptr && window.GetDlgCtrlID() != 0)
        keys << QStringLiteral("bar %1").arg(window.GetDlgCtrlID());
    for (const CRuntimeClass* type = window.GetRuntimeClass(); type != nullptr; type = type->m_pBaseClass)
        keys << QStringLiteral("class %1").arg(QString::fromLatin1(type->m_lpszClassName));
    return keys;
}

QString OwnTopicOf(CWnd& window)
{
    for (const QString& key : KeysOf(window)) {
        const QString topic = Lookup(key);
        if (!topic.isEmpty())
            return topic;
    }
    return {};
}

// The window the help opens beside: the program's main window, else the window the user works in.
QWidget* HelpAnchor(const QWidget* help)
{
    CWnd* main = AfxGetMainWnd();
    QWidget* mainWindow = main != nullptr && main->GetWidget() != nullptr ? main->GetWidget()->window() : nullptr;
    if (mainWindow != nullptr && mainWindow->isVisible())
        return mainWindow;
    QWidget* active = QApplication::activeWindow();
    return active != help ? active : nullptr;
}

// The page of the window the user works in, as the main window shows it for ID_HELP.
void ShowWorkingWindowHelp()
{
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr)
        main->SendMessage(WM_COMMAND, ID_HELP);
}

// The item the user has highlighted in the menu, with the keys or the mouse; null for none.
QAction* HighlightedItem(QMenu& menu)
{
    // A menu with owner-drawn items tracks its current item itself.
    if (auto* columns = dynamic_cast<menu_detail::ColumnMenu*>(&menu); columns && columns->HasOwnerDrawnItems()) {
        const int index = columns->CurrentIndex();
        return index >= 0 && index < menu.actions().size() ? menu.actions().at(index) : nullptr;
    }
    return menu.activeAction();
}

// The page of the item's command, empty for a separator, a popup, or a command whose row names none.
CString TopicOfItem(const QAction* item)
{
    if (item == nullptr || item->isSeparator() || item->menu() != nullptr)
        return {};
    const CommandRow* row = FindRegisteredCommand(item->data().toUInt(), FromQString(item->text()));
    return row != nullptr && row->help != nullptr ? CString(row->help) : CString();
}

class MenuHelpKey : public QObject {
public:
    explicit MenuHelpKey(QMenu& menu) : QObject(&menu), m_menu(menu) { menu.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const CString topic = TopicOfItem(HighlightedItem(m_menu));
        // The help window takes the activation; the menus must not stay open behind it, holding
        // the keyboard.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // A menu bar opened with its Alt key keeps the keyboard until Esc gives it back to the
        // window the user works in, whose page the help may be about to show.
        if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget())) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(bar, &escape);
        }
        if (!topic.IsEmpty())
            ShowHelpTopic(topic);
        else
            ShowWorkingWindowHelp();
        return true;
    }

private:
    QMenu& m_menu;
};

} // namespace

void SetHelpFolder(const QString& folder)
{
    Folder() = folder;
}

QString HelpFolder()
{
    return Folder();
}

CString HelpTopicOf(CWnd& window)
{
    CWnd* standsFor = nullptr;
    if (window.SendMessage(WM_COMMANDHELP, 0, reinterpret_cast<LPARAM>(&standsFor)) != 0 && standsFor != nullptr &&
        standsFor != &window) {
        const CString topic = HelpTopicOf(*standsFor);
        if (!topic.IsEmpty())
            return topic;
    }
    return FromQString(OwnTopicOf(window));
}

CString HelpTopicAbove(CWnd* window, const CWnd* stop)
{
    for (; window != nullptr && window != stop; window = window->GetParent()) {
        const CString topic = HelpTopicOf(*window);
        if (!topic.IsEmpty())
            return topic;
    }
    return {};
}

void ShowHelpTopic(const CString& topic)
{
    HelpWindow* help = HelpWindow::Instance();
    help->ShowTopic(Folder(), ToQString(topic), HelpAnchor(help));
}

void ShowFrameHelp(CWnd& frame)
{
    CString topic = HelpTopicAbove(CWnd::GetFocus(), &frame);
    if (auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(&frame); topic.IsEmpty() && mdiFrame != nullptr) {
        if (CMDIChildWnd* child = mdiFrame->MDIGetActive())
            topic = HelpTopicOf(*child);
    }
    if (topic.IsEmpty())
        topic = HelpTopicOf(frame);
    ShowHelpTopic(topic);
}

void CloseHelp()
{
    delete HelpWindow::Instance(false);
}

bool TranslateHelpKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_F1)
        return false;
    if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        return false;
    if (AfxGetMainWnd() == nullptr)
        return false;
    ShowWorkingWindowHelp();
    return true;
}

void WatchMenuHelpKey(QMenu& menu)
{
    constexpr char kWatched[] = "vellHelpKeyWatched";
    if (menu.property(kWatched).toBool())
        return;
    menu.setProperty(kWatched, true);
    new MenuHelpKey(menu); // the menu owns it
}

} // namespace vell
