// One variant of a project's design: the project's top-level sheet together with what belongs to
// the variant as a whole: its global simulation parameters and the parameters a user adds to it,
// its own results, optimizations and external graphs, an author, a creation date and a
// description. The design version manager creates, numbers, copies and destroys design versions;
// a design version's number is the top field of every identifier below it.
#pragma once

#include "framework/CDS_ParameterMgr.h"
#include "framework/CDS_ResultMgr.h"
#include "model/CDS_ExternalGraphMgr.h"
#include "model/CDS_Layout.h"
#include "model/CDS_OptimizationMgr.h"
#include "platform/base/COleDateTime.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class CDC;
class PARAMETER;
struct IParameter;

// The names of the global parameters. Components look them up by exactly these strings.
inline constexpr const char* GLOBAL_SIMULATION_WINDOW = "Simulation window";
inline constexpr const char* GLOBAL_REFERENCE_BIT_RATE = "Reference bit rate";
inline constexpr const char* GLOBAL_BIT_RATE = "Bit rate";
inline constexpr const char* GLOBAL_TIME_WINDOW = "Time window";
inline constexpr const char* GLOBAL_SAMPLE_RATE = "Sample rate";
inline constexpr const char* GLOBAL_SEQUENCE_LENGTH = "Sequence length";
inline constexpr const char* GLOBAL_SAMPLES_PER_BIT = "Samples per bit";
inline constexpr const char* GLOBAL_NUMBER_OF_SAMPLES = "Number of samples";
inline constexpr const char* GLOBAL_ITERATIONS = "Iterations";
inline constexpr const char* GLOBAL_PARAMETERIZED = "Parameterized";
inline constexpr const char* GLOBAL_CONVERT_NOISE_BINS = "Convert noise bins";

// The choices of "Simulation window": which of bit rate, time window and sample rate the user sets.
enum ESimulationWindow : LONG {
    SIMULATION_WINDOW_SET_BIT_RATE = 0,
    SIMULATION_WINDOW_SET_TIME_WINDOW = 1,
    SIMULATION_WINDOW_SET_SAMPLE_RATE = 2,
};

// The category codes of the design version's parameter list.
constexpr LONG GLOBAL_CATEGORY_SIMULATION = 1;
constexpr LONG GLOBAL_CATEGORY_SIGNALS = 2;
constexpr LONG GLOBAL_CATEGORY_NOISE = 3;

// What ValidateAndCouple puts into the caller's flags when it refuses an edit.
constexpr LONG VALIDATE_FLAG_REFUSED = 8;

class CDS_DesignVersion : public CDS_Layout {
    DECLARE_DYNAMIC(CDS_DesignVersion)

public:
    // The value block the global parameter objects are bound to. The parameters point into it, so
    // it is assigned, never replaced.
    class CDS_GlobalParameters {
    public:
        CDS_GlobalParameters() = default;
        CDS_GlobalParameters(const CDS_GlobalParameters&) = default;
        CDS_GlobalParameters& operator=(const CDS_GlobalParameters&) = default;
        virtual ~CDS_GlobalParameters() = default;

        // 56 bytes: simulation window, number of samples, sample rate, time window, bit rate,
        // sequence length, samples per bit, iterations, convert noise bins, reference bit rate,
        // parameterized. No version string.
        void Serialize(CArchive& ar);

        // The smallest power of two not below n; 0 for n <= 0 and for n above 2^30, where no such
        // power fits in 32 bits.
        static LONG CeilPowerOfTwo(LONG n);
        // Fits the time window to a power-of-two number of bits, at least one and at most 2^30:
        // rewrites the time window, the sequence length and the sample rate (bit rate x samples per
        // bit).
        static void FitTimeWindow(double bitRate, double* timeWindow, double* sampleRate, LONG* sequenceLength,
                                  LONG* samplesPerBit);
        // Rounds the samples per bit for the sample rate up to a power of two, then FitTimeWindow.
        static void FitSampleRate(double bitRate, double* timeWindow, double* sampleRate, LONG* sequenceLength,
                                  LONG* samplesPerBit);

        // The defaults satisfy sample rate = bit rate x samples per bit, time window = sequence
        // length / bit rate and number of samples = sequence length x samples per bit.
        double m_dTimeWindow = 5.12e-8;
        double m_dBitRate = 2.5e9;
        LONG m_nNumberOfSamples = 8192;
        double m_dSampleRate = 1.6e11;
        LONG m_nSamplesPerBit = 64;
        LONG m_nSequenceLength = 128;
        LONG m_nIterations = 1;
        BOOL m_bConvertNoiseBins = FALSE;
        BOOL m_bParameterized = FALSE;
        LONG m_nSimulationWindow = SIMULATION_WINDOW_SET_BIT_RATE;
        BOOL m_bReferenceBitRate = TRUE;
    };

    // Iteration count 1, current iteration 0, created now, with the eleven global parameters.
    CDS_DesignVersion();
    ~CDS_DesignVersion() override;
    CDS_DesignVersion(const CDS_DesignVersion&) = delete;
    CDS_DesignVersion& operator=(const CDS_DesignVersion&) = delete;

    CDS_ExternalGraphMgr* GetExternalGraphMgr() { return &m_ExternalGraphMgr; }
    CDS_ResultMgr* GetResultMgr() { return &m_ResultMgr; }
    CDS_OptimizationMgr* GetOptimizationMgr() { return &m_OptimizationMgr; }
    CDS_ParameterMgr* GetParameterMgr() { return &m_ParameterMgr; }

    const CString& GetAuthor() const { return m_strAuthor; }
    void SetAuthor(const CString& author) { m_strAuthor = author; }
    const COleDateTime& GetCreationDate() const { return m_CreationDate; }
    void SetCreationDate(const COleDateTime& date) { m_CreationDate = date; }
    // The free text of the properties dialog; not the design object's description.
    const CString& GetVersionDescription() const { return m_strVersionDescription; }
    void SetVersionDescription(const CString& description) { m_strVersionDescription = description; }
    const CDS_GlobalParameters& GetGlobalParameters() const { return m_GlobalParameters; }

    // Makes this design version a copy of the source: design object data, clones of the sheet's
    // objects, iterations, author, creation date, description, global values and the user-added
    // parameters, each bound to a record of its own. External graphs, optimizations and results are
    // not copied.
    void CopyFrom(CDS_DesignVersion& source);

    // The project report's sums over the design version's own list (not inside subsystems).
    double GetComponentCost(IExtObject* object);
    double GetTotalCost();
    int GetObjectCount();

    // A label, without blanks, that no other component of the design version's own list carries;
    // an empty text gives "CID" with a suffix. Suffixes count on from a counter the whole program
    // shares.
    CString MakeUniqueComponentLabel(CString text, DWORD id);

    // The category list and the eleven global parameters; the constructor calls it once.
    void CreateGlobalParameters();
    // Edit state 0 when editable is exactly 1, else 1.
    void SetGlobalParameterEditable(const CString& name, LONG editable);
    // Sets the named parameter's value through its own setters, which check its bounds.
    void SetGlobalParameterValue(const CString& name, double value);
    // Checks an edited record of one of the design version's parameters, recomputes the coupled
    // global values and applies the record; TRUE when a parameter of the record's name took it. An
    // edit outside the record's bounds, a sample rate below twice the bit rate (with the reference
    // bit rate on) and an edit that would give any global parameter a value it does not take (such as
    // a number of samples above its maximum) are refused:
    // `message` is filled, `flags` set to VALIDATE_FLAG_REFUSED and the record is applied with the
    // value held before.
    BOOL ValidateAndCouple(PARAMETER record, CString& message, LONG& flags);

    // Records of the user-added parameters, keyed by parameter number. Ownership of the record
    // moves to the design version, which keeps it until it is destroyed itself, even after the
    // record has left the map: the parameter bound to it may outlive the entry.
    BOOL SetParameter(DWORD key, PARAMETER* record);
    // Removes the entry; the record stays alive (see SetParameter). TRUE whether or not it was there.
    BOOL RemoveParameter(DWORD key);
    // The record under the key, or null.
    PARAMETER* GetParameter(DWORD key) const;
    const std::map<DWORD, PARAMETER*>& GetParameterRecords() const { return m_ParameterRecords; }
    // Whether the user added the parameter to this design version: it is one of the design version's
    // and a record is kept under its number. The global parameters have none.
    BOOL IsUserDefinedParameter(IParameter* parameter);

    // CDS_ComponentMgr: the report header above the sheet, then the sheet.
    void Draw(CDC* dc) override;

    // The layout record, version, author, creation date, description, the global block, the
    // external graph and optimization records, the user-added parameter records and the parameter
    // list.
    using CDS_Layout::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject
    void SetSystemManager(ISystemManager* systemManager) override;
    void SetIterationCount(int count) override;
    void SetCurrentIteration(int iteration) override;
    IExtObject* FindObjectByID(DWORD id) override;
    IExtObject* Clone() override;
    BOOL EditProperties() override;
    DWORD GetID() override;
    void SetParentID(DWORD id) override;
    CString GetVersion() override;

    // IExtObjectMgr
    IExtObject* FindByID(DWORD id) override;

private:
    // Owners of every record handed to SetParameter or read from a record; declared first so that
    // the records go only after the parameters bound to them.
    std::vector<std::unique_ptr<PARAMETER>> m_OwnedRecords;

    CDS_ExternalGraphMgr m_ExternalGraphMgr;
    CDS_ResultMgr m_ResultMgr;
    CDS_OptimizationMgr m_OptimizationMgr;
    CDS_ParameterMgr m_ParameterMgr;
    CString m_strAuthor;
    COleDateTime m_CreationDate;
    CString m_strVersionDescription;
    CDS_GlobalParameters m_GlobalParameters;
    std::map<DWORD, PARAMETER*> m_ParameterRecords;

    void DrawReportHeader(CDC* dc);
    IParameter* FindParameter(const CString& name);
    // Whether the named global parameter's own setter would take the value (as
    // SetGlobalParameterValue hands it over) without refusing it.
    bool AcceptsGlobalValue(const char* name, double value);

    // The phases of ValidateAndCouple: one per global parameter whose edit moves others.
    struct GlobalEdit;
    struct GlobalCoupling {
        const char* name;
        double value;
    };
    bool CoupleGlobalValues(std::initializer_list<GlobalCoupling> couplings);
    // The time window, sample rate, sequence length, samples per bit and number of samples that a
    // fit of the window gave, all or none.
    bool CoupleFittedWindow(double timeWindow, double sampleRate, LONG sequenceLength, LONG samplesPerBit);
    // Whether sequence length x samples per bit is a number of samples its parameter takes; the
    // product is formed in 64 bits, so lengths whose product leaves 32 bits are judged right.
    bool TakesSampleCount(LONGLONG sequenceLength, LONGLONG samplesPerBit);
    void RefuseSampleCount(GlobalEdit& edit, LONGLONG sequenceLength, LONGLONG samplesPerBit);
    void ShowSimulationWindowChoice(LONG choice);
    void CoupleBitRate(GlobalEdit& edit);
    void CoupleTimeWindow(GlobalEdit& edit);
    void CoupleSampleRate(GlobalEdit& edit);
    void CoupleSequenceLength(GlobalEdit& edit);
    void CoupleSamplesPerBit(GlobalEdit& edit);
    // Adds a parameter of the type bound to the record's value field; its identifier.
    DWORD AddBoundParameter(int type, PARAMETER& record);
    void BindRecordedParameters();
    // The user-added parameter records: a count, then key and record for each.
    void StoreParameterRecords(CArchive& ar);
    void LoadParameterRecords(CArchive& ar);
    // Raises the archive exception when a loaded record is keyed by a global parameter's number.
    void RefuseRecordsOfGlobalParameters(CArchive& ar);
};
