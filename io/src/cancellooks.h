#pragma once

#include <io/iprogress.h>

#include <corvex/cancellooks.h>

namespace Pelko {
namespace IO {

// Whether the work is cancelled; a null callback never cancels.
inline bool isCancelled(const IProgress* progress)
{
    return progress && progress->isCancelled();
}

// The geometry library's looks at a cancel, here given an IProgress to ask (null: never cancelled).
using CancelLooks = Corvex::CancelLooks;

// Passes on whether the work is cancelled, and no reports: for work whose progress is told elsewhere.
class CancelOnly final : public IProgress
{
public:
    explicit CancelOnly(const IProgress* progress)
        : m_progress(progress)
    {
    }
    void report(int) override { }
    bool isCancelled() const override { return IO::isCancelled(m_progress); }

private:
    const IProgress* m_progress;
};

} // namespace IO
} // namespace Pelko
