// Archives come from files anyone can edit: any bytes must end in values or in an archive
// exception, never in a crash, a leak or an allocation the input does not justify. What was read
// must also survive being written and read again unchanged.
//
// The input is a sequence of records, each a kind byte followed by that record in archive form.
// The first byte picks the kind of file the archive reads through.
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/COleDateTime.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Every node alive, so the target frees what a failed read leaves behind whoever held it.
std::set<CObject*>& LiveObjects()
{
    static std::set<CObject*> objects;
    return objects;
}

} // namespace

// A value, a name and a reference to any other object.
class FuzzNode : public CObject {
    DECLARE_SERIAL(FuzzNode)
public:
    FuzzNode() { LiveObjects().insert(this); }
    ~FuzzNode() override { LiveObjects().erase(this); }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << value << name << link;
            return;
        }
        ar >> value >> name >> link;
    }

    LONG value = 0;
    CString name;
    CObject* link = nullptr;
};
IMPLEMENT_SERIAL(FuzzNode, CObject, 1)

// Reads what its schema says: schema 1 had a double only, schema 2 added a date and a list.
class FuzzVersioned : public FuzzNode {
    DECLARE_SERIAL(FuzzVersioned)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << measure << when;
            ar.WriteCount(values.size());
            for (LONG v : values)
                ar << v;
            return;
        }
        const UINT schema = ar.GetObjectSchema();
        ar >> measure;
        if (schema < 2)
            return;
        ar >> when;
        const DWORD_PTR count = ar.ReadCount(sizeof(LONG));
        values.resize(count);
        for (LONG& v : values)
            ar >> v;
    }

    double measure = 0;
    COleDateTime when;
    std::vector<LONG> values;
};
IMPLEMENT_SERIAL(FuzzVersioned, FuzzNode, VERSIONABLE_SCHEMA | 2)

namespace {

enum Record : BYTE { String, Count, Object, DateTime, Line, RawBytes, Class, Numbers, RecordKinds };

// A read-only stream that cannot tell its length, as a pipe.
class FuzzStream : public CMemFile {
public:
    FuzzStream(const BYTE* data, std::size_t size) : CMemFile(const_cast<BYTE*>(data), static_cast<UINT>(size)) {}
    ULONGLONG GetLength() const override { AfxThrowFileException(CFileException::badSeek); }
    UINT Read(void* buffer, UINT count) override { return CMemFile::Read(buffer, count < 13 ? count : 13); }
};

struct Values {
    std::vector<CString> strings;
    std::vector<DWORD_PTR> counts;
    std::vector<CObject*> objects;
    std::vector<COleDateTime> dates;
    std::vector<double> numbers;
};

void ReadRecords(CArchive& ar, Values& values)
{
    for (;;) {
        BYTE kind = 0;
        if (ar.Read(&kind, 1) == 0)
            return;
        switch (static_cast<Record>(kind % RecordKinds)) {
        case String: {
            CString text;
            ar >> text;
            values.strings.push_back(text);
            break;
        }
        case Count: {
            const DWORD_PTR count = ar.ReadCount(sizeof(WORD));
            std::vector<WORD> words(count);
            for (WORD& w : words)
                ar >> w;
            values.counts.push_back(count);
            break;
        }
        case Object:
            values.objects.push_back(ar.ReadObject(nullptr));
            break;
        case DateTime: {
            COleDateTime when;
            ar >> when;
            when.Format("%Y-%m-%d %H:%M:%S");
            values.dates.push_back(when);
            break;
        }
        case Line: {
            CString line;
            ar.ReadString(line);
            break;
        }
        case RawBytes: {
            BYTE length = 0;
            ar >> length;
            BYTE bytes[255];
            ar.Read(bytes, length);
            break;
        }
        case Class:
            ar.ReadClass(RUNTIME_CLASS(FuzzNode));
            break;
        case Numbers: {
            double d = 0;
            ULONGLONG u = 0;
            ar >> d >> u;
            values.numbers.push_back(d);
            break;
        }
        case RecordKinds:
            return;
        }
    }
}

void WriteValues(CArchive& ar, const Values& values)
{
    for (const CString& text : values.strings)
        ar << text;
    for (DWORD_PTR count : values.counts)
        ar.WriteCount(count);
    for (const CObject* object : values.objects)
        ar << object;
    for (const COleDateTime& when : values.dates)
        ar << when;
}

// Reading back what was written must give the same strings, counts, dates and object shape.
void CheckRoundTrip(const Values& values)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        WriteValues(ar, values);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    for (const CString& text : values.strings) {
        CString again;
        ar >> again;
        if (again != text)
            std::abort();
    }
    for (DWORD_PTR count : values.counts) {
        if (ar.ReadCount() != count)
            std::abort();
    }
    for (const CObject* object : values.objects) {
        const CObject* again = ar.ReadObject(nullptr);
        if ((object == nullptr) != (again == nullptr))
            std::abort();
        if (object && object->GetRuntimeClass() != again->GetRuntimeClass())
            std::abort();
    }
    for (const COleDateTime& when : values.dates) {
        COleDateTime again;
        ar >> again;
        if (again.m_status != when.m_status || std::memcmp(&again.m_dt, &when.m_dt, sizeof(DATE)) != 0)
            std::abort();
    }
    if (!ar.IsBufferEmpty())
        std::abort();
}

void DeleteLiveObjects()
{
    while (!LiveObjects().empty())
        delete *LiveObjects().begin();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const BYTE source = data[0] % 3;
    ++data;
    --size;

    // A growable file lends its memory to the archive; a fixed buffer is copied from; a stream
    // cannot tell how much is left.
    CMemFile growable;
    growable.Write(data, static_cast<UINT>(size));
    growable.SeekToBegin();
    CMemFile fixed(const_cast<BYTE*>(data), static_cast<UINT>(size));
    FuzzStream stream(data, size);
    CFile* const files[] = {&growable, &fixed, &stream};

    Values values;
    bool complete = false;
    try {
        CArchive ar(files[source], CArchive::load, 128);
        ReadRecords(ar, values);
        complete = true;
    } catch (CArchiveException* e) {
        e->Delete();
    }
    if (complete)
        CheckRoundTrip(values);
    DeleteLiveObjects();
    return 0;
}
