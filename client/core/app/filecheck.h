#pragma once
// The check of the installed data files against "cfg\filecrclist.xml", and
// the thread that removes an obsolete folder of the installation.
#include "client/core/framework/zxml.h"
#include "client/core/app/zthread.h"

#include <string>
#include <unordered_set>
#include <vector>

class CFileCrcList {
public:
    struct FILEINFO {
        DWORD size;
        DWORD crc; // 0: not computed
    };
    explicit CFileCrcList(std::u16string baseFolder) : m_base(std::move(baseFolder)) {}
    // False at the first child that is not "file" or repeats a path; the
    // entries before it stay.
    bool Load(SXmlElement const& document);
    bool Verify(std::u16string& badPath) const;
    bool Measure(std::u16string const& path, bool withCrc, DWORD& size, DWORD& crc) const;
    size_t Count() const { return m_entries.size(); }

private:
    std::u16string m_base;
    std::vector<std::pair<std::u16string, FILEINFO>> m_entries; // document order
    std::unordered_set<std::u16string> m_paths;
};

// Returns only when every listed file matches; otherwise offers the
// download page and ends the process (normal exit, code 0).
void CheckDataFiles();

class CFileEraserThread : public ZThread {
public:
    explicit CFileEraserThread(std::u16string folder);
    ~CFileEraserThread() override;
    DWORD Run(DWORD argument, ZThreadStart* start) override;
    void Erase();
    HANDLE StopEvent() const { return m_stop.load(); }

private:
    std::atomic<HANDLE> m_stop {nullptr};
    std::u16string m_folder;
};

// Throws ZException E_FAIL when the thread cannot start.
void StartFileEraser(std::u16string const& folder);
// Shutdown: sets the stop event, joins and deletes the eraser.
void StopFileEraser();
CFileEraserThread* GetFileEraser();

// Removes a folder (and everything in it) only when it lies inside the
// program's own folder; links are removed, never followed. True when it
// no longer exists.
bool EraseInsideProgramFolder(std::u16string const& folder);
