/*
 * Builds two property pages and a sheet for customising the toolbars of an SECToolBarManager. The
 * toolbars page lists the manager's bars with check boxes that show or hide them, and buttons that
 * make or reset a bar; after each change it refills the list from the manager. m_filling silences
 * the signals that the refill itself raises. The commands page shows the groups that
 * DefineBtnGroup added before OnInitDialog, and its buttons start drags of their command ids. The
 * sheet's DoModal finds the manager through its pages, then puts the frame in configuration mode
 * and disables the frame's menu bar and first pane while it runs.
 */
#include "platform/qt/SECToolBarCustomize.h"

#include "platform/qt/DialogTemplate.h"
#include "platform/qt/QtText.h"
#include "platform/qt/SECToolBarManager.h"
#include "platform/qt/ToolBarDrag_p.h"

#include <QCheckBox>
#include <QDrag>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The empty templates of the two pages under their resource ids; each page's OnInitDialog adds its
// controls in code.
const vell::DialogResource kToolBarsPage(vell::ApplicationResources(), IDD_SEC_TOOLBARS_PAGE,
                                         {"Toolbars", 230, 150, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {}});
const vell::DialogResource kCommandsPage(vell::ApplicationResources(), IDD_SEC_TOOLBAR_CMD_PAGE,
                                         {"Commands", 230, 150, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {}});

// A button of the commands page: pressing it starts dragging its command.
class GroupButton : public QToolButton {
public:
    GroupButton(UINT id, QWidget* parent, std::function<void(UINT)> chosen)
        : QToolButton(parent), m_id(id), m_chosen(std::move(chosen))
    {
    }

protected:
    // Only a left press starts anything. The callback runs before the drag so the description
    // already names the command. The drag data carries only the id, and the drop target picks
    // between copying and moving.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_chosen(m_id);
        auto* drag = new QDrag(this);
        drag->setMimeData(vell::MakeToolBarDragData(m_id));
        drag->setPixmap(icon().pixmap(16, 16));
        drag->exec(Qt::CopyAction | Qt::MoveAction);
    }

private:
    UINT m_id;
    std::function<void(UINT)> m_chosen;
};

} // namespace

// SECToolBarsPage

SECToolBarsPage::SECToolBarsPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption) {}

SECToolBarsPage::~SECToolBarsPage() = default;

BOOL SECToolBarsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    QWidget* page = GetWidget();
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel("Toolbars:", page), 0, 0);
    m_list = new QListWidget(page);
    layout->addWidget(m_list, 1, 0, 4, 1);
    m_name = new QLineEdit(page);
    m_name->setPlaceholderText("New toolbar name");
    layout->addWidget(m_name, 1, 1);
    auto* add = new QPushButton("&New", page);
    layout->addWidget(add, 2, 1);
    auto* reset = new QPushButton("&Reset", page);
    layout->addWidget(reset, 3, 1);
    m_tips = new QCheckBox("Show &Tooltips", page);
    layout->addWidget(m_tips, 5, 0, 1, 2);
    layout->setRowStretch(4, 1);

    // Every connection below uses this object as its context, so the connections end when the
    // object goes with the page. The lambdas capture this and must not outlive it.
    m_lifetime = std::make_unique<QObject>();
    QObject* lifetime = m_lifetime.get();
    // Without the m_filling check, FillList's setCheckState would fire itemChanged and call
    // ShowBar, which calls FillList again.
    QObject::connect(m_list, &QListWidget::itemChanged, lifetime, [this](QListWidgetItem* item) {
        if (!m_filling)
            ShowBar(m_list->row(item), item->checkState() == Qt::Checked);
    });
    QObject::connect(add, &QPushButton::clicked, lifetime, [this] {
        const CString title = vell::FromQString(m_name->text().trimmed());
        // A name that is empty after trimming gives a bar titled "Custom".
        NewBar(title.IsEmpty() ? "Custom" : static_cast<LPCTSTR>(title));
        m_name->clear();
    });
    // With no row selected, currentRow is -1, so BarAt gives null and ResetBar only refills the
    // list.
    QObject::connect(reset, &QPushButton::clicked, lifetime, [this] { ResetBar(m_list->currentRow()); });
    QObject::connect(m_tips, &QCheckBox::toggled, lifetime, [this](bool on) {
        if (!m_filling)
            SetToolTips(on ? TRUE : FALSE);
    });
    FillList();
    return TRUE;
}

BOOL SECToolBarsPage::OnSetActive()
{
    // Refilled on every activation so the checks and titles match the manager's bars at that
    // moment.
    FillList();
    return CPropertyPage::OnSetActive();
}

// Null when there is no manager or the index is outside the manager's bar list.
SECCustomToolBar* SECToolBarsPage::BarAt(int nIndex) const
{
    if (!m_pManager || nIndex < 0 || nIndex >= static_cast<int>(m_pManager->ToolBars().size()))
        return nullptr;
    return m_pManager->ToolBars()[static_cast<size_t>(nIndex)];
}

void SECToolBarsPage::FillList()
{
    if (!m_list)
        return;
    m_filling = true;
    // The selection survives the refill, clamped to the new length. Row 3 of a list now 2 long
    // becomes row 1, and -1 becomes 0.
    const int current = m_list->currentRow();
    m_list->clear();
    for (int index = 0; m_pManager && index < static_cast<int>(m_pManager->ToolBars().size()); ++index) {
        SECCustomToolBar* bar = BarAt(index);
        CString title;
        bar->GetWindowText(title);
        auto* item = new QListWidgetItem(vell::ToQString(title), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(bar->IsVisible() ? Qt::Checked : Qt::Unchecked);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::clamp(current, 0, m_list->count() - 1));
    if (m_tips)
        m_tips->setChecked(m_pManager && m_pManager->ToolTipsEnabled());
    m_filling = false;
}

int SECToolBarsPage::GetBarCount() const
{
    return m_pManager ? static_cast<int>(m_pManager->ToolBars().size()) : 0;
}

CString SECToolBarsPage::GetBarTitle(int nIndex) const
{
    CString title;
    if (SECCustomToolBar* bar = BarAt(nIndex))
        bar->GetWindowText(title);
    return title;
}

// Reads the list's check mark from the last fill, not the bar itself.
BOOL SECToolBarsPage::IsBarChecked(int nIndex) const
{
    if (!m_list || nIndex < 0 || nIndex >= m_list->count())
        return FALSE;
    return m_list->item(nIndex)->checkState() == Qt::Checked ? TRUE : FALSE;
}

void SECToolBarsPage::ShowBar(int nIndex, BOOL bShow)
{
    SECCustomToolBar* bar = BarAt(nIndex);
    if (!bar || !bar->GetDockingFrame())
        return;
    // The refill after it reads back each bar's visibility, so a bar that did not change keeps its
    // old check.
    bar->GetDockingFrame()->ShowControlBar(bar, bShow, FALSE);
    FillList();
}

SECCustomToolBar* SECToolBarsPage::NewBar(LPCTSTR lpszTitle)
{
    // The last row is selected after a successful create.
    SECCustomToolBar* bar = m_pManager ? m_pManager->CreateUserToolBar(lpszTitle) : nullptr;
    FillList();
    if (bar && m_list)
        m_list->setCurrentRow(m_list->count() - 1);
    return bar;
}

void SECToolBarsPage::ResetBar(int nIndex)
{
    if (SECCustomToolBar* bar = BarAt(nIndex))
        m_pManager->ResetToolBar(static_cast<UINT>(bar->GetDlgCtrlID()));
    FillList();
}

void SECToolBarsPage::SetToolTips(BOOL bEnable)
{
    if (m_pManager)
        m_pManager->EnableToolTips(bEnable);
    FillList();
}

// SECToolBarCmdPage

SECToolBarCmdPage::SECToolBarCmdPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption) {}

SECToolBarCmdPage::~SECToolBarCmdPage() = default;

// The ids are copied. A null array or a count of zero or less gives an empty group. Only groups
// defined before OnInitDialog appear in the list.
void SECToolBarCmdPage::DefineBtnGroup(LPCTSTR lpszTitle, int nBtnCount, const UINT* lpBtnIDs)
{
    Group group;
    group.title = lpszTitle ? lpszTitle : "";
    if (lpBtnIDs && nBtnCount > 0)
        group.buttons.assign(lpBtnIDs, lpBtnIDs + nBtnCount);
    m_groups.push_back(std::move(group));
}

CString SECToolBarCmdPage::GetGroupTitle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetGroupCount() ? m_groups[static_cast<size_t>(nIndex)].title : CString();
}

const std::vector<UINT>& SECToolBarCmdPage::GetGroupButtons(int nIndex) const
{
    // A static empty vector lets a bad index still return a reference.
    static const std::vector<UINT> none;
    return nIndex >= 0 && nIndex < GetGroupCount() ? m_groups[static_cast<size_t>(nIndex)].buttons : none;
}

BOOL SECToolBarCmdPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    QWidget* page = GetWidget();
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel("Categories:", page), 0, 0);
    layout->addWidget(new QLabel("Buttons (drag them onto a toolbar):", page), 0, 1);
    m_list = new QListWidget(page);
    for (const Group& group : m_groups)
        m_list->addItem(vell::ToQString(group.title));
    layout->addWidget(m_list, 1, 0);
    m_panel = new QWidget(page);
    m_panel->setLayout(new QGridLayout);
    layout->addWidget(m_panel, 1, 1, Qt::AlignTop | Qt::AlignLeft);
    m_description = new QLabel(page);
    m_description->setWordWrap(true);
    layout->addWidget(m_description, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    m_lifetime = std::make_unique<QObject>();
    // Connected before the first row is selected, so selecting row 0 builds the first group's
    // buttons.
    QObject::connect(m_list, &QListWidget::currentRowChanged, m_lifetime.get(), [this](int row) { SelectGroup(row); });
    if (!m_groups.empty())
        m_list->setCurrentRow(0);
    return TRUE;
}

void SECToolBarCmdPage::SelectGroup(int nIndex)
{
    if (!m_panel || nIndex < 0 || nIndex >= GetGroupCount())
        return;
    m_selected = nIndex;
    // Selecting the row fires currentRowChanged, which re-enters here with the same index. This
    // outer call then replaces the buttons the inner call made.
    if (m_list && m_list->currentRow() != nIndex)
        m_list->setCurrentRow(nIndex);
    // The old buttons are deleted only once control returns to the event loop.
    for (QWidget* button : m_buttons)
        button->deleteLater();
    m_buttons.clear();
    auto* grid = static_cast<QGridLayout*>(m_panel->layout());
    int column = 0;
    int row = 0;
    for (const UINT id : m_groups[static_cast<size_t>(nIndex)].buttons) {
        // A zero id gets no button.
        if (id == 0)
            continue;
        // The callback does nothing once m_lifetime is gone, since the button may still be pressed
        // after that.
        const QPointer<QObject> alive(m_lifetime.get());
        auto* button = new GroupButton(id, m_panel, [this, alive](UINT chosen) {
            if (!alive)
                return;
            CString text;
            // Only the text before the first newline is shown. For "Open\nOpen a file" the
            // description is "Open". An id with no string clears the description.
            if (text.LoadString(chosen)) {
                const int end = text.Find('\n');
                text = end >= 0 ? text.Left(end) : text;
            }
            m_description->setText(vell::ToQString(text));
        });
        if (m_pManager)
            button->setIcon(m_pManager->ButtonIcon(id));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(false);
        grid->addWidget(button, row, column);
        m_buttons.push_back(button);
        // Eight buttons to a row: the tenth button lands in row 1, column 1.
        if (++column == 8) {
            column = 0;
            ++row;
        }
    }
    if (m_description)
        m_description->clear();
}

CString SECToolBarCmdPage::GetDescription() const
{
    return m_description ? vell::FromQString(m_description->text()) : CString();
}

// SECToolBarSheet

SECToolBarSheet::SECToolBarSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    // A caption id of 0 gives the caption "Customize".
    if (nIDCaption)
        Construct(nIDCaption, pParentWnd, iSelectPage);
    else
        Construct("Customize", pParentWnd, iSelectPage);
}

SECToolBarSheet::SECToolBarSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
}

// Uses the first page, in page order, that has a manager.
SECToolBarManager* SECToolBarSheet::Manager() const
{
    for (int index = 0; index < GetPageCount(); ++index) {
        if (auto* bars = dynamic_cast<SECToolBarsPage*>(GetPage(index)); bars && bars->GetManager())
            return bars->GetManager();
        if (auto* commands = dynamic_cast<SECToolBarCmdPage*>(GetPage(index)); commands && commands->GetManager())
            return commands->GetManager();
    }
    return nullptr;
}

INT_PTR SECToolBarSheet::DoModal()
{
    SECToolBarManager* manager = Manager();
    CFrameWnd* frame = manager ? manager->GetFrameWnd() : nullptr;
    // The handle is kept so that after the modal loop the code can tell whether the frame is still
    // the same window.
    const HWND frameHandle = frame ? frame->GetSafeHwnd() : nullptr;
    // While the bars are being edited, only they (and the sheet) take input in the frame.
    std::vector<QPointer<QWidget>> waiting;
    if (frame) {
        if (frame->MenuBar())
            waiting.emplace_back(frame->MenuBar());
        if (CWnd* pane = frame->GetDlgItem(AFX_IDW_PANE_FIRST); pane && pane->GetWidget())
            waiting.emplace_back(pane->GetWidget());
    }
    for (const QPointer<QWidget>& widget : waiting)
        widget->setEnabled(false);
    if (manager)
        manager->EnableConfigMode(TRUE);
    const INT_PTR result = CPropertySheet::DoModal();
    // Configuration mode is turned off only while the frame's handle still maps to the same
    // object. Without a frame, both sides are null and it is turned off too.
    if (manager && CWnd::FromHandle(frameHandle) == frame)
        manager->EnableConfigMode(FALSE);
    for (const QPointer<QWidget>& widget : waiting) {
        if (widget)
            widget->setEnabled(true);
    }
    return result;
}
