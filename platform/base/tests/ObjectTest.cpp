/*
 * Checks the run-time class machinery on three small classes, one for each declaration macro, and
 * on CException types. Each class record is compared field by field, looked up and created by
 * name, and walked through its base chain with IsKindOf and DYNAMIC_DOWNCAST. A class defined in a
 * library loaded with dlopen must be known by name only between load and unload. Thrown exceptions
 * are caught as CException pointers, and their messages are copied into short buffers to check
 * where the text is cut.
 */
#include "platform/base/CObject.h"

#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

// Declared only dynamic: the first test expects a run-time class with schema 0xFFFF but no way to
// create it by name.
class Shape : public CObject {
    DECLARE_DYNAMIC(Shape)
};
IMPLEMENT_DYNAMIC(Shape, CObject)

class Circle : public Shape {
    DECLARE_DYNCREATE(Circle)
};
IMPLEMENT_DYNCREATE(Circle, Shape)

class Square : public Shape {
    DECLARE_SERIAL(Square)
};
// Schema 4 is the value the first test expects in m_wSchema; the other three classes expect
// 0xFFFF.
IMPLEMENT_SERIAL(Square, Shape, 4)

namespace {

TEST(ObjectTest, RuntimeClassesDescribeTheirClass)
{
    struct Row {
        CRuntimeClass* runtimeClass;
        const char* name;
        UINT schema;
        bool creatable;
    };
    // Only the classes declared dyncreate or serial are expected to be creatable by name;
    // CreateObject gives null for CObject and Shape.
    const Row rows[] = {
        {RUNTIME_CLASS(CObject), "CObject", 0xFFFF, false},
        {RUNTIME_CLASS(Shape), "Shape", 0xFFFF, false},
        {RUNTIME_CLASS(Circle), "Circle", 0xFFFF, true},
        {RUNTIME_CLASS(Square), "Square", 4, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(row.runtimeClass->m_lpszClassName, row.name);
        EXPECT_EQ(row.runtimeClass->m_wSchema, row.schema);
        EXPECT_EQ(CRuntimeClass::FromName(row.name), row.runtimeClass);
        std::unique_ptr<CObject> made(CRuntimeClass::CreateObject(row.name));
        EXPECT_EQ(made != nullptr, row.creatable);
        if (made) {
            EXPECT_EQ(made->GetRuntimeClass(), row.runtimeClass);
        }
    }
    EXPECT_EQ(RUNTIME_CLASS(Square)->m_nObjectSize, static_cast<int>(sizeof(Square)));
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
}

TEST(ObjectTest, KindFollowsTheBaseClassChain)
{
    Square square;
    const CObject& object = square;
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(Square)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(Shape)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(object.IsKindOf(RUNTIME_CLASS(Circle)));
    EXPECT_FALSE(RUNTIME_CLASS(Shape)->IsDerivedFrom(RUNTIME_CLASS(Square)));
    EXPECT_TRUE(object.IsSerializable());

    CObject* pointer = &square;
    EXPECT_EQ(DYNAMIC_DOWNCAST(Shape, pointer), &square);
    EXPECT_EQ(DYNAMIC_DOWNCAST(Circle, pointer), nullptr);
}

TEST(ObjectTest, PluginClassesAreKnownByNameWhileTheirLibraryIsLoaded)
{
    // Checked first, so the later lookup proves that the name arrives with the library and not
    // with this test binary.
    ASSERT_EQ(CRuntimeClass::FromName("PluginWidget"), nullptr);
    void* library = dlopen(VELL_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();

    CRuntimeClass* widgetClass = CRuntimeClass::FromName("PluginWidget");
    ASSERT_NE(widgetClass, nullptr);
    EXPECT_EQ(widgetClass->m_wSchema, 3u);
    std::unique_ptr<CObject> widget(CRuntimeClass::CreateObject("PluginWidget"));
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(widget->GetRuntimeClass(), widgetClass);
    // The object is destroyed before dlclose, because its class and destructor come from the
    // library that is about to be unloaded.
    widget.reset();

    ASSERT_EQ(dlclose(library), 0);
    EXPECT_EQ(CRuntimeClass::FromName("PluginWidget"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("Square"), RUNTIME_CLASS(Square));
}

TEST(ObjectTest, ExceptionsAreCaughtByPointerToTheirBase)
{
    CString message;
    int cause = -1;
    try {
        AfxThrowArchiveException(CArchiveException::badSchema, "/data/project.vkd");
    } catch (CException* e) {
        vell::OwnedException<> owned(e);
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
        cause = static_cast<CArchiveException*>(e)->m_cause;
        message = e->GetErrorMessage();
        // Eight bytes hold seven characters and the terminator, so the cut copy must equal the
        // first seven characters of the full message, and the call still answers true.
        char small[8];
        EXPECT_TRUE(e->GetErrorMessage(small, sizeof small));
        EXPECT_EQ(std::string(small), message.str().substr(0, 7));
    }
    EXPECT_EQ(cause, CArchiveException::badSchema);
    EXPECT_NE(message.Find("/data/project.vkd"), -1);
}

TEST(ObjectTest, ErrorMessageCutKeepsWholeCharacters)
{
    const CArchiveException exception(CArchiveException::badSchema, "/data/\xC3\xA9t\xC3\xA9.vkd");
    const std::string message = exception.GetErrorMessage().str();
    const std::size_t accent = message.find("\xC3\xA9");
    ASSERT_NE(accent, std::string::npos) << message;
    struct Row {
        const char* name;
        UINT room;
        std::string expected;
    };
    // With accent as the offset of the two-byte sequence, room accent + 2 fits only its first byte
    // before the terminator, so the whole sequence is dropped; room accent + 3 fits both bytes and
    // the terminator.
    const Row rows[] = {
        {"cut inside the character", static_cast<UINT>(accent + 2), message.substr(0, accent)},
        {"room for the whole character", static_cast<UINT>(accent + 3), message.substr(0, accent + 2)},
    };
    for (const Row& row : rows) {
        // Prefilled with 'x', so the string read back ends only where the call put a terminator.
        std::vector<char> buffer(row.room, 'x');
        EXPECT_TRUE(exception.GetErrorMessage(buffer.data(), row.room)) << row.name;
        EXPECT_EQ(std::string(buffer.data()), row.expected) << row.name;
    }
}

TEST(ObjectTest, ExceptionsMadeWithoutAutoDeleteSurviveDelete)
{
    // Static storage: the check after Delete holds only because, with m_bAutoDelete FALSE, Delete
    // leaves the object in place.
    static CMemoryException shared;
    shared.m_bAutoDelete = FALSE;
    shared.Delete();
    EXPECT_EQ(shared.GetRuntimeClass(), RUNTIME_CLASS(CMemoryException));
}

} // namespace
