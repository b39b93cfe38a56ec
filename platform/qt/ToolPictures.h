// The pictures of the graph tools (select, zoom, pan, tracers, marker, region, label, grid, mesh,
// legend, info window), drawn in code once for every size a palette, toolbar or menu asks for, so
// that the 2D and the 3D graph show the same tool by the same picture.
#pragma once

class QImage;

namespace vell {

enum class ToolPicture {
    Select,
    Zoom,
    Pan,
    Grid,
    Mesh,
    Tracer,
    DiffTracer,
    Marker,
    RegionRectangle,
    RegionXBand,
    RegionYBand,
    Label,
    Legend,
    InfoWindow,
    Layout,
};

// The picture on a transparent square of size by size pixels; the drawing is made for 16 pixels and
// scaled to the size.
QImage DrawToolPicture(ToolPicture kind, int size);

} // namespace vell
