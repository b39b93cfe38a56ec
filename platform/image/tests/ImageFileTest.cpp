/*
 * Checks ReadImageFile on real files. The format comes from the bytes rather than the name, a
 * refusal names every reader and leaves the image alone, and missing or oversized files are
 * refused before reading. The fixture gives each test its own temporary folder and removes it
 * afterwards.
 */
#include "ImageSamples.h"

#include "platform/gdi/BmpFile.h"
#include "platform/image/ImageFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace vell::test;
using vell::PixelBuffer;

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep the folders of parallel runs and of different
        // tests apart.
        m_folder = std::filesystem::path(::testing::TempDir())
                 / ("vell-image-" + std::to_string(::getpid()) + "-"
                     + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Write(const std::string& name, const std::vector<BYTE>& bytes) const
    {
        const std::filesystem::path path = m_folder / name;
        // The temporary stream is closed, and its bytes flushed, at the end of this statement,
        // before the path is handed back for reading.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::filesystem::path m_folder;
};

TEST_F(ImageFileTest, ContentsDecideTheFormatNotTheName)
{
    PixelBuffer bitmap(kPatternWidth, kPatternHeight);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.At(x, y) = Bands(x, y);
    }
    // BMP bytes under a .jpg name must still read back exactly as the Bands pattern that was
    // written.
    const std::string path = Write("picture.jpg", vell::WriteBmp(bitmap));
    PixelBuffer image;
    CString error;
    ASSERT_TRUE(vell::ReadImageFile(path.c_str(), image, &error)) << error.str();
    EXPECT_EQ(image, bitmap);
}

TEST_F(ImageFileTest, UnknownContentsAreRefusedWithEveryReadersReason)
{
    // Thirteen bytes of text match no format, so the error must hold the label of each of the six
    // readers.
    const std::string path = Write("notes.gif", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    PixelBuffer image(1, 1);
    CString error;
    EXPECT_FALSE(vell::ReadImageFile(path.c_str(), image, &error));
    EXPECT_EQ(image, PixelBuffer(1, 1));
    for (const char* format : {"BMP:", "JPEG:", "PCX:", "Targa:", "GIF:", "TIFF:"})
        EXPECT_NE(error.str().find(format), std::string::npos) << format << " in " << error.str();
}

TEST_F(ImageFileTest, MissingAndOversizedFilesAreRefusedUnread)
{
    PixelBuffer image;
    CString error;
    const std::string missing = (m_folder / "missing.bmp").string();
    EXPECT_FALSE(vell::ReadImageFile(missing.c_str(), image, &error));
    EXPECT_NE(error.str().find(missing), std::string::npos) << error.str();

    // Sparse, so the test writes nothing; the reader must refuse it by its size alone.
    const std::string huge = Write("huge.tga", {});
    std::filesystem::resize_file(huge, vell::kMaxImageFileSize + 1);
    EXPECT_FALSE(vell::ReadImageFile(huge.c_str(), image, &error));
    // The refusal must report the file's size, kMaxImageFileSize + 1, in its message.
    EXPECT_NE(error.str().find(std::to_string(vell::kMaxImageFileSize + 1)), std::string::npos) << error.str();
}

} // namespace
