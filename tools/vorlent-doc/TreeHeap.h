#pragma once
#include "platform/HugePages.h"

#include <QFileInfo>
#include <QString>

// For a command that parses one declaration and then ends: the heap is grown once for its tree,
// which takes about three times the file (more for many short elements).
inline void adviseHeapForTree(const QString &path)
{
    HugePages::adviseHeap(4 * QFileInfo(path).size());
}
