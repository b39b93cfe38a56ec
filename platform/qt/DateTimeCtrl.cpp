/*
 * Carries the date-and-time picker control on the toolkit's widgets: a box holding a QDateTimeEdit
 * and, with DTS_SHOWNONE, a check box for "no value". The value, its range and the range flags
 * live in a State next to the widgets, so a format that shows only some fields keeps the rest of
 * the value; Show pushes the range, then the value, into the edit. User edits merge the displayed
 * sections into that value and notify the parent with DTN_DATETIMECHANGE, while the setters work
 * under QuietScope and do not notify. The getters and setters fail until MakeControl has run and
 * again after OnDestroy resets the state. Values cross between SYSTEMTIME, COleDateTime and
 * QDateTime in UTC.
 */
#include "platform/qt/DateTimeCtrl.h"

#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace {

// The object built by the registered factory; it deletes itself after its window is destroyed, so
// the factory's allocation is freed with the window.
class TemplateDateTime : public CDateTimeCtrl {
public:
    void PostNcDestroy() override { delete this; }
};

// Runs at static initialization, so the class name is registered before any dialog template names
// it.
const bool registered = [] {
    vell::RegisterControlClass("SysDateTimePick32", [] { return static_cast<CWnd*>(new TemplateDateTime); });
    return true;
}();

// The picker works in UTC so that no time of day falls into a daylight-saving gap.
QDateTime ToQDateTime(const SYSTEMTIME& time)
{
    const QDate date(time.wYear, time.wMonth, time.wDay);
    const QTime clock(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    // Out-of-range fields, such as month 13 or hour 24, give an invalid QDateTime, which callers
    // refuse.
    if (!date.isValid() || !clock.isValid())
        return QDateTime();
    return QDateTime(date, clock, Qt::UTC);
}

SYSTEMTIME ToSystemTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime clock = value.time();
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(date.year());
    time.wMonth = static_cast<WORD>(date.month());
    // Qt counts Monday 1 to Sunday 7; modulo 7 turns Sunday into 0 and leaves Monday at 1, as
    // SYSTEMTIME counts.
    time.wDayOfWeek = static_cast<WORD>(date.dayOfWeek() % 7);
    time.wDay = static_cast<WORD>(date.day());
    time.wHour = static_cast<WORD>(clock.hour());
    time.wMinute = static_cast<WORD>(clock.minute());
    time.wSecond = static_cast<WORD>(clock.second());
    time.wMilliseconds = static_cast<WORD>(clock.msec());
    return time;
}

QDateTime ToQDateTime(const COleDateTime& value)
{
    // A value that is not valid, or before year 0, gives an invalid QDateTime.
    if (value.GetStatus() != COleDateTime::valid || value.GetYear() < 0)
        return QDateTime();
    return QDateTime(QDate(value.GetYear(), value.GetMonth(), value.GetDay()),
                     QTime(value.GetHour(), value.GetMinute(), value.GetSecond()), Qt::UTC);
}

COleDateTime ToOleDateTime(const QDateTime& value)
{
    // Milliseconds are not carried over.
    return COleDateTime(value.date().year(), value.date().month(), value.date().day(), value.time().hour(),
                        value.time().minute(), value.time().second());
}

// The desktop's format picture in Qt's words: runs of one letter map to Qt's run, quoted text stays
// quoted, and any other letter is quoted so that Qt does not read it as a field.
QString QtFormat(const QString& picture)
{
    QString format;
    for (int i = 0; i < picture.size();) {
        const QChar c = picture[i];
        if (c == '\'') {
            // Quoted text is copied with its quotes; an unclosed quote runs to the end, and a
            // closing quote is appended so the format stays balanced.
            const int end = picture.indexOf('\'', i + 1);
            const int stop = end < 0 ? picture.size() : end + 1;
            format += picture.mid(i, stop - i);
            if (end < 0)
                format += '\'';
            i = stop;
            continue;
        }
        int run = 1;
        // The run length decides the field: "dddd" is one field of four.
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        i += run;
        const auto clamp = [run](int most) { return std::min(run, most); };
        switch (c.unicode()) {
        case 'd':
        case 'M':
            // Day and month runs longer than four are cut to four.
            format += QString(clamp(4), c);
            break;
        case 'y':
            // One or two y give a two-digit year, three or more a four-digit year.
            format += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
        case 'H':
        case 'm':
        case 's':
            format += QString(clamp(2), c);
            break;
        case 't':
            // One t becomes A, two or more become AP.
            format += run == 1 ? QStringLiteral("A") : QStringLiteral("AP");
            break;
        default:
            // A letter with no mapping, such as g, is quoted so it shows as itself; other
            // characters such as / and : are copied.
            if (c.isLetter())
                format += '\'' + QString(run, c) + '\'';
            else
                format += QString(run, c);
            break;
        }
    }
    return format;
}

} // namespace

// The bounds the range falls back on when no limit is set.
const QDateTime kEarliest(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime kLatest(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);

// The control keeps the value and the range itself: the edit shows the fields of its picture only
// and narrows its range to one day for a picture of the time alone.
struct CDateTimeCtrl::State {
    QWidget* box = nullptr;
    QDateTimeEdit* edit = nullptr;
    QCheckBox* none = nullptr;
    // Starts at the current local date and time, labeled UTC.
    QDateTime value = QDateTime(QDate::currentDate(), QTime::currentTime(), Qt::UTC);
    QDateTime low = kEarliest;
    QDateTime high = kLatest;
    bool hasMin = false;
    bool hasMax = false;

    void Show() const
    {
        // The range is set before the value, so the edit does not clamp the new value to an old
        // range.
        edit->setDateTimeRange(low, high);
        edit->setDateTime(value);
    }
};

CDateTimeCtrl::CDateTimeCtrl() : ControlWnd("SysDateTimePick32"), m_state(std::make_unique<State>()) {}

CDateTimeCtrl::~CDateTimeCtrl() = default;

namespace {

QString StyleFormat(DWORD style)
{
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        return QLocale().timeFormat(QLocale::LongFormat);
    if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT) {
        QString format = QLocale().dateFormat(QLocale::ShortFormat);
        if (!format.contains(QStringLiteral("yyyy")))
            format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
        return format;
    }
    if (style & DTS_LONGDATEFORMAT)
        return QLocale().dateFormat(QLocale::LongFormat);
    return QLocale().dateFormat(QLocale::ShortFormat);
}

} // namespace

QWidget* CDateTimeCtrl::MakeControl(QWidget* parent)
{
    State& state = *m_state;
    const DWORD style = GetStyle();
    // Every creation starts from a fresh state, so a value or range set on an earlier window is
    // gone.
    state = State{};
    state.box = new QWidget(parent);
    auto* layout = new QHBoxLayout(state.box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (style & DTS_SHOWNONE) {
        state.none = new QCheckBox(state.box);
        // Checked at first, so the control starts with a value.
        state.none->setChecked(true);
        layout->addWidget(state.none);
    }
    state.edit = new QDateTimeEdit(state.box);
    state.edit->setTimeSpec(Qt::UTC);
    state.edit->setDisplayFormat(StyleFormat(style));
    // A calendar pops up only for date formats without DTS_UPDOWN.
    state.edit->setCalendarPopup((style & DTS_TIMEFORMAT) != DTS_TIMEFORMAT && !(style & DTS_UPDOWN));
    state.Show();
    layout->addWidget(state.edit, 1);
    state.box->setFocusProxy(state.edit);

    QObject::connect(state.edit, &QDateTimeEdit::dateTimeChanged, Lifetime(), [this](const QDateTime& shown) {
        if (Quiet())
            return;
        const QDateTimeEdit::Sections sections = m_state->edit->displayedSections();
        // Only displayed sections are taken over: with a time-only format the stored date stays as
        // it was.
        if (sections & QDateTimeEdit::DateSections_Mask)
            m_state->value.setDate(shown.date());
        if (sections & QDateTimeEdit::TimeSections_Mask)
            m_state->value.setTime(shown.time());
        UserChanged();
    });
    if (state.none) {
        QObject::connect(state.none, &QCheckBox::toggled, Lifetime(), [this](bool checked) {
            // Unchecking disables the edit, and GetTime then answers GDT_NONE.
            m_state->edit->setEnabled(checked);
            if (!Quiet())
                UserChanged();
        });
    }
    return state.box;
}

void CDateTimeCtrl::OnDestroy()
{
    *m_state = State{};
    vell::ControlWnd::OnDestroy();
}

CString CDateTimeCtrl::ControlText() const
{
    return m_state->edit ? vell::FromQString(m_state->edit->text()) : CString();
}

void CDateTimeCtrl::UserChanged()
{
    NMDATETIMECHANGE change{};
    // The flags are GDT_VALID or GDT_NONE, as GetTime answers.
    change.dwFlags = GetTime(&change.st);
    NotifyParent(change.nmhdr, DTN_DATETIMECHANGE);
}

DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const
{
    const State& state = *m_state;
    // Fails before the control exists or without a destination.
    if (!state.edit || !pTimeDest)
        return GDT_ERROR;
    // With the box unchecked the destination is left untouched.
    if (state.none && !state.none->isChecked())
        return GDT_NONE;
    *pTimeDest = ToSystemTime(state.value);
    return GDT_VALID;
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const
{
    SYSTEMTIME time{};
    switch (GetTime(&time)) {
    case GDT_VALID:
        timeDest = COleDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
        return TRUE;
    case GDT_NONE:
        timeDest = COleDateTime();
        // No value is reported as a COleDateTime with null status.
        timeDest.SetStatus(COleDateTime::null);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew)
{
    State& state = *m_state;
    if (!state.edit)
        return FALSE;
    // Quiet for the rest of the call, so setChecked and Show raise no change notification.
    QuietScope quiet(*this);
    if (!pTimeNew) {
        // Clearing the value needs DTS_SHOWNONE; without it a null time fails.
        if (!state.none)
            return FALSE;
        state.none->setChecked(false);
        return TRUE;
    }
    const QDateTime value = ToQDateTime(*pTimeNew);
    // A time outside the range is refused, not clamped.
    if (!value.isValid() || value < state.low || value > state.high)
        return FALSE;
    state.value = value;
    state.Show();
    // Setting a time also checks the box, so the value shows.
    if (state.none)
        state.none->setChecked(true);
    return TRUE;
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew)
{
    if (timeNew.GetStatus() == COleDateTime::null)
        return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    const QDateTime value = ToQDateTime(timeNew);
    if (!value.isValid())
        return FALSE;
    // Goes through SYSTEMTIME so that one path checks the range.
    const SYSTEMTIME time = ToSystemTime(value);
    return SetTime(&time);
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat)
{
    State& state = *m_state;
    if (!state.edit)
        return FALSE;
    QuietScope quiet(*this);
    // A null format returns to the one the style picks.
    state.edit->setDisplayFormat(pstrFormat ? QtFormat(vell::ToQString(pstrFormat)) : StyleFormat(GetStyle()));
    state.Show();
    return TRUE;
}

BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange)
{
    State& state = *m_state;
    if (!state.edit)
        return FALSE;
    const QDateTime low = pMinRange ? ToQDateTime(*pMinRange) : QDateTime();
    const QDateTime high = pMaxRange ? ToQDateTime(*pMaxRange) : QDateTime();
    // A given but invalid bound fails the whole call and changes nothing; a missing bound means no
    // limit.
    if ((pMinRange && !low.isValid()) || (pMaxRange && !high.isValid()))
        return FALSE;
    QuietScope quiet(*this);
    state.hasMin = pMinRange != nullptr;
    state.hasMax = pMaxRange != nullptr;
    // Missing bounds fall back on the widest range, while hasMin and hasMax keep what GetRange
    // reports.
    state.low = low.isValid() ? low : kEarliest;
    state.high = high.isValid() ? high : kLatest;
    // std::max keeps the upper bound at or above the lower one, as std::clamp needs: a low of 2020
    // and a high of 2010 hold the value at 2020.
    state.value = std::clamp(state.value, state.low, std::max(state.low, state.high));
    state.Show();
    return TRUE;
}

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange)
{
    // Built from the fields, so milliseconds are dropped.
    COleDateTime low;
    COleDateTime high;
    if (pMinRange)
        low = COleDateTime(pMinRange->wYear, pMinRange->wMonth, pMinRange->wDay, pMinRange->wHour, pMinRange->wMinute,
                           pMinRange->wSecond);
    if (pMaxRange)
        high = COleDateTime(pMaxRange->wYear, pMaxRange->wMonth, pMaxRange->wDay, pMaxRange->wHour,
                            pMaxRange->wMinute, pMaxRange->wSecond);
    return SetRange(pMinRange ? &low : nullptr, pMaxRange ? &high : nullptr);
}

DWORD CDateTimeCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const
{
    const State& state = *m_state;
    if (!state.edit)
        return 0;
    // Zero when neither limit is set; the outputs are written only for the limits that are.
    DWORD limits = 0;
    if (state.hasMin) {
        limits |= GDTR_MIN;
        if (pMinRange)
            *pMinRange = ToOleDateTime(state.low);
    }
    if (state.hasMax) {
        limits |= GDTR_MAX;
        if (pMaxRange)
            *pMaxRange = ToOleDateTime(state.high);
    }
    return limits;
}

BOOL SECDateTimeCtrl::AttachDateTimeCtrl(UINT nID, CWnd* pParent, DWORD dwDTStyle, DWORD dwWinStyle, DWORD)
{
    // The picker takes the place of a placeholder control: its rectangle in the parent's client
    // coordinates, then the same id after the placeholder is destroyed.
    CWnd* placeholder = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    if (!placeholder)
        return FALSE;
    CRect area;
    placeholder->GetWindowRect(&area);
    pParent->ScreenToClient(&area);
    placeholder->DestroyWindow();
    // The two style words are combined; the last argument is not used.
    return Create(dwDTStyle | dwWinStyle, area, pParent, nID);
}
