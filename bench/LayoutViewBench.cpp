// The layout view on a large sheet, offscreen: 2 000 components of the sample library on a 4 000 x
// 3 000 sheet, each linked to the next. What the user waits for: a full repaint of the sheet zoomed
// to fit the window, the repaint of one object's area (an edit's CRectObject hint), and one step of a
// rubber band or tracker (the old frame erased and the new one drawn, then shown).
//
// The yardstick draws the same shapes straight with QPainter: the calls the view's OnDraw makes are
// recorded once and replayed on the same image without the DC layer in between (icons as a plain
// picture of their size, texts without the DC's line layout).
#include "app/CGD_ResourceManager.h"
#include "app/CRectObject.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "bench/SampleLibraries.h"
#include "framework/ILayoutObject.h"
#include "model/CDS_DesignVersion.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/PaintDC.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kComponents = 2000;
constexpr int kSheetWidth = 4000;
constexpr int kSheetHeight = 3000;
constexpr int kColumns = 50;
constexpr CSize kPitch(kSheetWidth / kColumns, kSheetHeight / (kComponents / kColumns));

// One frame with the layout view over a project of kComponents fibers in rows, each linked to the next.
class LayoutHost {
public:
    LayoutHost()
    {
        vell::bench::Libraries("layoutview");
        CGD_ResourceManager::CreateResources();
        m_document.m_bAutoDelete = FALSE;
        m_document.SetLayoutSize(kSheetWidth, kSheetHeight);
        Populate(*m_document.GetCurrentDesignVersion());
        // Frames go with their windows.
        m_frame = new CFrameWnd;
        m_frame->Create(nullptr, "Layout", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768));
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
        context.m_pCurrentDoc = &m_document;
        m_view = dynamic_cast<CVellich_DesignLayoutView*>(m_frame->CreateView(&context));
        m_frame->SetActiveView(m_view);
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
        m_view->OnInitialUpdate();
        QApplication::processEvents();
    }
    ~LayoutHost() { m_frame->DestroyWindow(); }

    CVellich_DesignLayoutView& View() { return *m_view; }
    CVellich_DesignDoc& Document() { return m_document; }
    IExtObject* Component(int index)
    {
        POSITION position = m_document.GetCurrentDesignVersion()->GetHeadPosition();
        IExtObject* object = nullptr;
        for (int i = 0; i <= index && position != nullptr; ++i)
            object = m_document.GetCurrentDesignVersion()->GetNext(position);
        return object;
    }

    void FitToWindow()
    {
        m_view->SetZoomMode(SEC_ZOOMFIT);
        QApplication::processEvents();
    }
    void ActualSize()
    {
        m_view->SetZoomMode(SEC_ZOOMNORMAL);
        m_view->ZoomPercent(100);
        m_view->ScrollToPosition(CPoint(0, 0));
        QApplication::processEvents();
    }
    // Paints what is invalid now and shows it, as the window system would.
    void Paint()
    {
        m_view->UpdateWindow();
        QApplication::processEvents();
    }

private:
    static void Populate(CDS_Layout& sheet)
    {
        IExtObject* previous = nullptr;
        for (int i = 0; i < kComponents; ++i) {
            IExtObject* fiber =
                CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Erbium Doped Fiber");
            fiber->AddRef();
            const int x = (i % kColumns) * kPitch.cx + 8;
            const int y = (i / kColumns) * kPitch.cy + 8;
            dynamic_cast<ILayoutObject*>(fiber)->SetRect(CRect(x, y, x + 40, y + 40), FALSE);
            sheet.Adopt(fiber);
            sheet.AddTail(fiber);
            if (previous != nullptr)
                vell::bench::PortOf(previous, "Out")->Connect(vell::bench::PortOf(fiber, "In"), TRUE);
            previous = fiber;
        }
    }

    CVellich_DesignDoc m_document;
    CFrameWnd* m_frame = nullptr;
    CVellich_DesignLayoutView* m_view = nullptr;
};

// Made in main, once the application exists, and gone before it goes.
LayoutHost* g_host = nullptr;

LayoutHost& Host()
{
    return *g_host;
}

void BM_FullRepaintZoomedToFit(benchmark::State& state)
{
    Host().FitToWindow();
    for (auto _ : state) {
        Host().View().Invalidate();
        Host().Paint();
    }
}
BENCHMARK(BM_FullRepaintZoomedToFit)->Unit(benchmark::kMillisecond);

void BM_RepaintOneObjectArea(benchmark::State& state)
{
    Host().ActualSize();
    CRect area = dynamic_cast<ILayoutObject*>(Host().Component(kColumns + 3))->GetBoundingRect();
    // Editors inflate their hints by 20 units.
    area.InflateRect(20, 20);
    CRectObject hint(area);
    for (auto _ : state) {
        Host().Document().UpdateAllViews(nullptr, HINT_RECT, &hint);
        Host().Paint();
    }
}
BENCHMARK(BM_RepaintOneObjectArea)->Unit(benchmark::kMillisecond);

// One step of a rubber band: the old frame erased and the new one drawn in one inverting call on the
// back buffer, then shown.
void BM_RubberBandStep(benchmark::State& state)
{
    Host().FitToWindow();
    CVellich_DesignLayoutView& view = Host().View();
    CRect last(100, 100, 300, 240);
    bool drawn = false;
    int step = 0;
    for (auto _ : state) {
        const CRect next(100, 100, 300 + step % 200, 240 + step % 150);
        {
            CClientDC dc(&view);
            dc.DrawDragRect(&next, CSize(1, 1), drawn ? &last : nullptr, CSize(1, 1));
        }
        QApplication::processEvents();
        last = next;
        drawn = true;
        ++step;
    }
    CClientDC dc(&view);
    dc.DrawDragRect(&last, CSize(1, 1), nullptr, CSize(1, 1));
}
BENCHMARK(BM_RubberBandStep)->Unit(benchmark::kMicrosecond);

// ---- The yardstick: the recorded calls replayed with QPainter.

QColor ColourOf(long long colour)
{
    const auto value = static_cast<COLORREF>(colour);
    return QColor(GetRValue(value), GetGValue(value), GetBValue(value));
}

struct Replay {
    std::vector<vell::DrawCall> calls;
    QTransform toDevice;
};

// The calls of one full repaint at the fitted zoom, with the mapping they were drawn under.
Replay RecordFullRepaint()
{
    Host().FitToWindow();
    vell::RecordingDC dc;
    Host().View().OnPrepareDC(&dc);
    const CRect unit(0, 0, 1000, 1000);
    CRect device = unit;
    dc.LPtoDP(&device);
    Replay replay;
    replay.toDevice = QTransform(device.Width() / 1000.0, 0, 0, device.Height() / 1000.0, device.left, device.top);
    dc.ClearCalls();
    Host().View().OnDraw(&dc);
    replay.calls = dc.Calls();
    return replay;
}

// Stands for the component icons the DC path copies from a memory bitmap.
const QImage& IconPicture()
{
    static const QImage icon = [] {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        return image;
    }();
    return icon;
}

void Play(QPainter& painter, const Replay& replay)
{
    painter.setTransform(replay.toDevice);
    QPointF current;
    QColor text(Qt::black);
    for (const vell::DrawCall& call : replay.calls) {
        const auto& v = call.ints;
        if (call.op == "MoveTo") {
            current = QPointF(v[0], v[1]);
        } else if (call.op == "LineTo") {
            painter.drawLine(current, QPointF(v[0], v[1]));
            current = QPointF(v[0], v[1]);
        } else if (call.op == "SelectObject" && !v.empty() && v[0] == OBJ_PEN && v.size() >= 4) {
            painter.setPen(QPen(ColourOf(v[3]), std::max<long long>(v[2], 1) == 1 ? 0 : v[2]));
        } else if (call.op == "SelectObject" && !v.empty() && v[0] == OBJ_BRUSH && v.size() >= 3) {
            painter.setBrush(v[1] == BS_NULL ? QBrush(Qt::NoBrush) : QBrush(ColourOf(v[2])));
        } else if (call.op == "Rectangle" || call.op == "Ellipse") {
            const QRectF rect(v[0], v[1], v[2] - v[0] - 1, v[3] - v[1] - 1);
            if (call.op == "Rectangle")
                painter.drawRect(rect);
            else
                painter.drawEllipse(rect);
        } else if (call.op == "FillRect" && v.size() >= 7) {
            painter.fillRect(QRectF(v[0], v[1], v[2] - v[0], v[3] - v[1]), ColourOf(v[6]));
        } else if (call.op == "FillSolidRect") {
            painter.fillRect(QRectF(v[0], v[1], v[2] - v[0], v[3] - v[1]), ColourOf(v[4]));
        } else if (call.op == "Polyline" || call.op == "Polygon") {
            QPolygonF points;
            for (std::size_t i = 0; i + 1 < v.size(); i += 2)
                points << QPointF(v[i], v[i + 1]);
            if (call.op == "Polyline")
                painter.drawPolyline(points);
            else
                painter.drawPolygon(points);
        } else if (call.op == "BitBlt" && v.size() >= 4) {
            painter.drawImage(QRectF(v[0], v[1], v[2], v[3]), IconPicture());
        } else if (call.op == "SetTextColor") {
            text = ColourOf(v[0]);
        } else if ((call.op == "TextOut" || call.op == "ExtTextOut" || call.op == "DrawText") && !call.texts.empty()) {
            const QPen pen = painter.pen();
            painter.setPen(text);
            painter.drawText(QPointF(v[0], v[1] + 10), QString::fromUtf8(call.texts.front().GetString()));
            painter.setPen(pen);
        }
    }
}

void BM_YardstickFullRepaintWithQPainter(benchmark::State& state)
{
    const Replay replay = RecordFullRepaint();
    std::map<std::string, int> ops;
    for (const vell::DrawCall& call : replay.calls)
        ++ops[call.op];
    QImage& buffer = Host().View().BackBuffer();
    QImage image(buffer.size(), buffer.format());
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(QFont("Arial", 9));
        Play(painter, replay);
    }
    state.counters["calls"] = static_cast<double>(replay.calls.size());
    for (const auto& [op, count] : ops)
        state.counters[op] = count;
}
BENCHMARK(BM_YardstickFullRepaintWithQPainter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vell::bench::RunWithQtHost(argc, argv, g_host);
}
