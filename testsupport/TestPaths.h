// Where a test program, fuzz replay or benchmark finds what it drives by path: libraries and tools
// built beside it and data in the source tree. The paths are absolute and differ between checkouts,
// so they are no compile flags (those would keep every source of the program out of the compiler
// cache on a fresh checkout): the build generates one small source per program that defines the
// paths it names (vell_test_paths in cmake/Vellichord.cmake). A path used by a program whose build
// does not name it fails at link time.
#pragma once

namespace vell::test::paths {

// The sample libraries and the tool that registers servers (vell_use_samples).
const char* SampleComponents();
const char* SampleSignals();
const char* Vregsvr();
// What builds a library outside the tree against an SDK installed from this build (samples_test).
const char* CMakeCommand();
const char* BuildDirectory();
const char* CxxCompiler();
const char* CompilerLauncher();
const char* OutsideLibrarySource();

// Libraries, tools and data particular to one test program.
const char* ComTestServer();
const char* NotAServer();
const char* PersistTestServer();
const char* ObjectTestPlugin();
const char* TestComponentLibrary();
const char* RecordingLibraries();
const char* UndefinedSymbolLibrary();
const char* TrivdataServer();
const char* Thumbnailer();
const char* TvxProperties();
const char* TrivdataFiles();
const char* TrivdataScreenshots();
// Reference pictures of the 3D graph control's data-set views and data editor.
const char* TrivistaScreenshots();
const char* ImageSamples();
const char* EmfSeeds();
const char* QtScreenshots();
const char* QtTestControl();
const char* Graph2dControl();
const char* MatrixViewControl();
const char* Graph2dScreenshots();
const char* Graph2dStateCorpus();
const char* AppScreenshots();
const char* ProjectFileCorpus();
// The program itself, for what only a whole run shows.
const char* Vellichord();
const char* ClipboardCorpus();
const char* DemoProject();
const char* RuxGLServer();
const char* DrawletServer();
// The program that writes the viewer's sample data file.
const char* ViewerSample();
const char* GlScreenshots();
const char* Drawlet3DGolden();
const char* TrivistaControl();
const char* FakeEngineServer();

} // namespace vell::test::paths

#define VELL_SAMPLE_COMPONENTS_PATH (::vell::test::paths::SampleComponents())
#define VELL_SAMPLE_SIGNALS_PATH (::vell::test::paths::SampleSignals())
#define VREGSVR_PATH (::vell::test::paths::Vregsvr())
#define TEST_SERVER_PATH (::vell::test::paths::ComTestServer())
#define NOT_A_SERVER_PATH (::vell::test::paths::NotAServer())
#define PERSIST_TEST_SERVER_PATH (::vell::test::paths::PersistTestServer())
#define VELL_TEST_PLUGIN (::vell::test::paths::ObjectTestPlugin())
#define TEST_COMPONENT_LIBRARY_PATH (::vell::test::paths::TestComponentLibrary())
#define RECORDING_LIBRARIES_PATH (::vell::test::paths::RecordingLibraries())
#define TRIVDATA_SERVER_PATH (::vell::test::paths::TrivdataServer())
#define THUMBNAILER_PATH (::vell::test::paths::Thumbnailer())
#define VELL_IMAGE_SAMPLES (::vell::test::paths::ImageSamples())
#define VELL_EMF_SEEDS (::vell::test::paths::EmfSeeds())
