/*
 * Turns a column-major matrix of values into a colour-map image of textured tiles. LayOutTiles
 * splits the cells into tiles of kTile square and places each tile in data space. CreateSurface
 * colours every cell through a palette, uploads one texture per tile and compiles one display list
 * that draws them all. It then registers the surface with the engine, which later calls
 * DrawSurface to replay the list. FreeImage and DestroySurface return the GL objects.
 */
#include "RUX/RuxGL/GD_OpenGLSurface.h"

#include "RUX/RuxGL/RuxGLServer.h"
#include "RUX/common/ColorScale.h"

#include <GL/gl.h>

#include <cstdlib>
#include <memory>

namespace ruxgl {

namespace {

constexpr ULONG kTile = GD_OpenGLSurface::kTileSize;

// Nearest filtering keeps each cell a flat colour with no blending into its neighbours. The list
// sets these again when it draws each tile.
void SetTileParameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 1.0f);
}

} // namespace

// The buffer is freed with std::free, so any allocator given must return memory that free can
// release.
GD_OpenGLSurface::GD_OpenGLSurface(vell::ServerModule& module, Allocator allocate)
    : ServerObject(module), m_allocate(allocate ? allocate : &std::malloc)
{
}

GD_OpenGLSurface::~GD_OpenGLSurface() = default;

std::vector<GD_OpenGLSurface::Tile> GD_OpenGLSurface::LayOutTiles(ULONG width, ULONG height,
                                                                  const tagDoubleRect& r)
{
    std::vector<Tile> tiles;
    // Fewer than two values in either direction give no cell size, so no tiles.
    if (width < 2 || height < 2)
        return tiles;
    // Each value is the centre of its cell: the image reaches half a cell beyond the data rectangle.
    const double hw = (r.right - r.left) / (width - 1) / 2;
    const double hh = (r.top - r.bottom) / (height - 1) / 2;
    const double left = r.left - hw;
    const double right = r.right + hw;
    const double bottom = r.bottom - hh;
    const double top = r.top + hh;
    const ULONG tileColumns = width / kTile + 1;
    const ULONG tileRows = height / kTile + 1;
    for (ULONG tx = 0; tx < tileColumns; ++tx) {
        for (ULONG ty = 0; ty < tileRows; ++ty) {
            Tile tile{};
            tile.firstColumn = kTile * tx;
            // The last tile takes the remainder, so a width that is a multiple of kTile leaves a
            // final column of tiles with 0 cells and zero width.
            tile.columns = tx + 1 == tileColumns ? width % kTile : kTile;
            tile.firstRow = kTile * ty;
            tile.rows = ty + 1 == tileRows ? height % kTile : kTile;
            tile.left = left + kTile * tx * (right - left) / width;
            tile.right = tx + 1 == tileColumns ? right : left + kTile * (tx + 1) * (right - left) / width;
            // Tile rows run downward from the top.
            tile.top = top - kTile * ty * (top - bottom) / height;
            tile.bottom = ty + 1 == tileRows ? bottom : top - kTile * (ty + 1) * (top - bottom) / height;
            // The share of the kTile-square texture that holds cells.
            tile.smax = static_cast<double>(tile.columns) / kTile;
            tile.tmax = static_cast<double>(tile.rows) / kTile;
            tiles.push_back(tile);
        }
    }
    return tiles;
}

HRESULT GD_OpenGLSurface::CreateSurface(IVellDrawEngine* engine, double* matrix, tagDoubleRect rectDataRange,
                                        double minimum, double maximum, ULONG height, ULONG width,
                                        IVellDrawPalette* palette, IVellDrawViewport* viewport, IUnknown*, LONG)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_width = width;
    m_height = height;
    if (!engine)
        return E_FAIL;

    vell::ComPtr<IVellDrawPalette> colors(palette);
    if (!colors) {
        IVellDrawPalette* own = nullptr;
        const HRESULT created = rux::CreateServerObject<GD_OpenGLPalette>(Module(), &own);
        if (FAILED(created))
            return created;
        colors = vell::ComPtr<IVellDrawPalette>(own);
        if (FAILED(colors->CreatePalette()))
            return E_OUTOFMEMORY;
    }
    ULONG* table = nullptr;
    ULONG count = 0;
    colors->GetPalette(&table, &count);

    // The whole image first, so that a failed allocation leaves nothing half built.
    const std::vector<Tile> tiles = LayOutTiles(width, height, rectDataRange);
    constexpr std::size_t kTileBytes = std::size_t{kTile} * kTile * 4;
    const std::unique_ptr<unsigned char, decltype(&std::free)> texels(
        static_cast<unsigned char*>(tiles.empty() ? nullptr : m_allocate(kTileBytes * tiles.size())), &std::free);
    if (!tiles.empty() && !texels)
        return E_OUTOFMEMORY;
    std::vector<unsigned int> names(tiles.size());
    // Rebuilt without DestroySurface: the old image's names go back to the context.
    FreeImage();
    m_engine = vell::ComPtr<IVellDrawEngine>(engine);
    m_viewport = vell::ComPtr<IVellDrawViewport>(viewport);
    m_palette = colors;

    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const Tile& tile = tiles[t];
        unsigned char* buffer = texels.get() + kTileBytes * t;
        for (ULONG i = 0; i < kTile * kTile; ++i) {
            // Texels beyond the data are grey with alpha 0.
            buffer[4 * i] = buffer[4 * i + 1] = buffer[4 * i + 2] = 128;
            buffer[4 * i + 3] = 0;
        }
        for (ULONG r = 0; r < tile.rows; ++r) {
            // Tile rows count from the top and matrix rows from the bottom: with height 4, tile
            // row 0 reads matrix row 3.
            const ULONG row = height - 1 - (tile.firstRow + r);
            for (ULONG c = 0; c < tile.columns; ++c) {
                const ULONG column = tile.firstColumn + c;
                const double value = matrix[static_cast<std::size_t>(column) * height + row];
                ULONG color = 0;
                // Without a palette table every cell is black (colour 0).
                if (count > 0 && table)
                    color = table[rux::PaletteIndex(value, minimum, maximum, count)];
                unsigned char* texel = buffer + 4 * (static_cast<std::size_t>(r) * kTile + c);
                // Same byte layout as the canvas's colours, giving red, green and blue for
                // GL_RGBA.
                texel[0] = static_cast<unsigned char>(color & 0xFF);
                texel[1] = static_cast<unsigned char>((color >> 8) & 0xFF);
                texel[2] = static_cast<unsigned char>((color >> 16) & 0xFF);
                texel[3] = 255;
            }
        }
    }

    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    if (!names.empty())
        glGenTextures(static_cast<GLsizei>(names.size()), names.data());
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        glBindTexture(GL_TEXTURE_2D, names[t]);
        SetTileParameters();
        // Each tile is uploaded as a full kTile square in 4 components; smax and tmax pick out the
        // used part.
        glTexImage2D(GL_TEXTURE_2D, 0, 4, kTile, kTile, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.get() + kTileBytes * t);
    }
    m_textures = std::move(names);

    m_displayList = glGenLists(1);
    glNewList(m_displayList, GL_COMPILE);
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const Tile& tile = tiles[t];
        // Decal places the texel colour over the fragment wherever the texel's alpha is 255.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
        glBindTexture(GL_TEXTURE_2D, m_textures[t]);
        SetTileParameters();
        glBegin(GL_QUADS);
        // Texture row 0 is the tile's top row, so t runs from 0 at the top edge to tmax at the
        // bottom.
        glTexCoord2d(0.0, tile.tmax);
        glVertex3d(tile.left, tile.bottom, 0.9);
        glTexCoord2d(0.0, 0.0);
        glVertex3d(tile.left, tile.top, 0.9);
        glTexCoord2d(tile.smax, 0.0);
        glVertex3d(tile.right, tile.top, 0.9);
        glTexCoord2d(tile.smax, tile.tmax);
        glVertex3d(tile.right, tile.bottom, 0.9);
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glEndList();
    glMatrixMode(GL_MODELVIEW);

    // Registering may replace the engine's previous surface.
    return engine->AddSurface(static_cast<IVellDrawSurface*>(this));
}

HRESULT GD_OpenGLSurface::SetSurfacePalette(IVellDrawPalette* palette)
{
    // Nothing in the servers calls it.
    m_palette = vell::ComPtr<IVellDrawPalette>(palette);
    return S_OK;
}

void GD_OpenGLSurface::FreeImage()
{
    // The names and list are deleted in the GL context that is current.
    if (!m_textures.empty())
        glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
    m_textures.clear();
    if (m_displayList != 0)
        glDeleteLists(m_displayList, 1);
    m_displayList = 0;
}

HRESULT GD_OpenGLSurface::DestroySurface()
{
    FreeImage();
    // Drops the references to the engine and palette; the viewport is kept.
    m_engine.Reset();
    m_palette.Reset();
    return S_OK;
}

HRESULT GD_OpenGLSurface::SetViewport(IVellDrawViewport* viewport)
{
    m_viewport = vell::ComPtr<IVellDrawViewport>(viewport);
    return S_OK;
}

HRESULT GD_OpenGLSurface::GetViewport(IVellDrawViewport** viewport)
{
    if (!viewport)
        return E_POINTER;
    *viewport = m_viewport.get();
    return S_OK;
}

HRESULT GD_OpenGLSurface::DrawSurface(IVellDrawViewport** viewport, IUnknown**)
{
    if (viewport)
        *viewport = m_viewport.get();
    // A surface that was never built draws nothing.
    if (m_displayList != 0)
        glCallList(m_displayList);
    return S_OK;
}

HRESULT GD_OpenGLSurface::GetXYZdims(ULONG* px, ULONG* py, ULONG* pz)
{
    *px = m_width;
    *py = m_height;
    *pz = 0;
    return S_OK;
}

HRESULT GD_OpenGLSurface::HardCoreSetSurfacePixel(double, double, ULONG, ULONG*)
{
    // Does nothing.
    return S_OK;
}

HRESULT GD_OpenGLSurface::HardCoreSetSurfacePixel2(tagVertex*, ULONG)
{
    return S_OK;
}

} // namespace ruxgl
