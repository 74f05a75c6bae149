/*
 * Loads and saves the design values through one shared list of members, so that both directions
 * use the same order. The ten numbers come first and the four texts after them. The file number is
 * kept in the session, where the fault re-entry point finds it if a read or write is cut short.
 */
#include "state/state_file.hpp"

#include <vector>

namespace velkaro {

namespace {

// The order here is the file format: moving an entry would make existing state files load into the
// wrong members.
std::vector<float DesignValues::*> numberItems()
{
    return {&DesignValues::Ro1, &DesignValues::Ro2, &DesignValues::L, &DesignValues::spareValue, &DesignValues::Rt1,
        &DesignValues::Rt2, &DesignValues::Rt3, &DesignValues::Rp1, &DesignValues::Rp2, &DesignValues::Rp3};
}

} // namespace

void loadStateFile(Session& session)
{
    DataFiles& files = session.console.files();
    DesignValues& design = session.design;
    // Stored before the file is opened, so that the number is known even when opening faults.
    session.stateFileNumber = files.freeFileNumber();
    files.openForReading(stateFileName, session.stateFileNumber);
    for (float DesignValues::*item : numberItems())
        design.*item = files.readNumberItem(session.stateFileNumber);
    for (std::string& text : design.spareTexts)
        text = files.readTextItem(session.stateFileNumber);
}

void saveStateFile(Session& session)
{
    DataFiles& files = session.console.files();
    const DesignValues& design = session.design;
    session.stateFileNumber = files.freeFileNumber();
    files.createForWriting(stateFileName, session.stateFileNumber);
    // All items are gathered first and handed over in one call.
    std::vector<DataItem> items;
    for (float DesignValues::*item : numberItems())
        items.emplace_back(design.*item);
    for (const std::string& text : design.spareTexts)
        items.emplace_back(text);
    files.writeItems(session.stateFileNumber, items);
    files.closeFile(session.stateFileNumber);
}

} // namespace velkaro
