// The help window: one top-level window with a browser of the program's help pages, a Contents
// button and the browser's Back and Forward. A page that does not exist, asked for or linked to,
// shows the contents instead of an empty window. The page files hold their content from the heading
// on; the window puts the one frame of every page around it (the encoding, UTF-8, and the title,
// the heading's text) as it loads the page.
#pragma once

#include <QPointer>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace vell {

class HelpWindow : public QWidget {
public:
    // The window, made on first use (`make`); null when it is not there and `make` is false.
    static HelpWindow* Instance(bool make = true);

    // Shows the page of `topic` in `folder` (the contents when there is none) and brings the window
    // to the front. A window not showing yet opens beside `beside` (the program's main window) on its
    // screen, or over its right part where the screen has no room beside it.
    void ShowTopic(const QString& folder, const QString& topic, QWidget* beside = nullptr);
    // Where a window of `size` opens beside the window whose frame is `anchor`, inside `screen`.
    static QRect PlaceBeside(const QSize& size, const QRect& anchor, const QRect& screen);
    // The topic of the page shown: its file name without ".html".
    QString CurrentTopic() const;
    // The shown page's heading; "Contents" for the contents page.
    QString PageTitle() const;

    QTextBrowser* Browser() const { return m_browser; }
    QToolButton* ContentsButton() const { return m_contents; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window the user asked for help from gets the keyboard back.
    void closeEvent(QCloseEvent* event) override;

private:
    HelpWindow();
    // While a modal dialog runs, the help window is that dialog's own window, so that its input is not
    // blocked; it goes back to being on its own when the dialog hides.
    void FollowModalWindow();
    void SetOwner(QWidget* owner);

    QTextBrowser* m_browser = nullptr;
    QToolButton* m_contents = nullptr;
    QString m_folder;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_cameFrom;
};

} // namespace vell
