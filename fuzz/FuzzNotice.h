#pragma once
// What the notice windows take from a notice they are given: its view, and everything the
// windows then read from the view. A notice that is not well-formed XML is refused with
// DocumentError: the expected outcome, not a finding.
#include "notices/NoticeReader.h"

#include <exception>

namespace FuzzNotice {

inline void touch(const NoticeView &view)
{
    for (const NoticeField &f : view.fields) {
        (void)view.field(f.id);
        (void)view.value(f.id);
        (void)NoticeReader::lines(f.value);
    }
    (void)view.hidden();
    if (view.text)
        (void)NoticeReader::lines(*view.text);
    (void)NoticeReader::lines(view.copyText);
    for (const ControlLogRow &row : view.rows)
        (void)row.errDescription.size();
    if (view.remarksLog)
        touch(*view.remarksLog);
}

inline void readAndShow(int code, const QByteArray &file)
{
    try {
        if (const std::optional<NoticeView> view = NoticeReader::read(code, file))
            touch(*view);
    } catch (const std::exception &) {
    }
}

} // namespace FuzzNotice
