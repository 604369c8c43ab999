<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>quillery::CarryDialog</name>
    <message>
        <source>Unchanged</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>Moved</source>
        <translation>Moved</translation>
    </message>
    <message>
        <source>Clause renumbered</source>
        <translation>Clause renumbered</translation>
    </message>
    <message>
        <source>Text changed</source>
        <translation>Text changed</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Removed</translation>
    </message>
    <message>
        <source>Carry points</source>
        <translation>Carry points</translation>
    </message>
    <message>
        <source>Points of %1 carried into %2:</source>
        <translation>Points of %1 carried into %2:</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Earlier page</source>
        <translation>Earlier page</translation>
    </message>
    <message>
        <source>Earlier clause</source>
        <translation>Earlier clause</translation>
    </message>
    <message>
        <source>Quote</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>New page</source>
        <translation>New page</translation>
    </message>
    <message>
        <source>New clause</source>
        <translation>New clause</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Carry</source>
        <translation>Carry</translation>
    </message>
</context>
<context>
    <name>quillery::ChangesTab</name>
    <message>
        <source>No revisions compared yet.</source>
        <translation>No revisions compared yet.</translation>
    </message>
    <message>
        <source>Clause</source>
        <translation>Clause</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>
No clause changed.</source>
        <translation>
No clause changed.</translation>
    </message>
</context>
<context>
    <name>quillery::ClickableLabel</name>
    <message>
        <source>This page could not be shown</source>
        <translation>This page could not be shown</translation>
    </message>
</context>
<context>
    <name>quillery::CommentFileSession</name>
    <message>
        <source>JSON Files (*.json)</source>
        <translation>JSON Files (*.json)</translation>
    </message>
    <message>
        <source>Unreadable comment file kept aside as: </source>
        <translation>Unreadable comment file kept aside as: </translation>
    </message>
    <message>
        <source>Load Comments</source>
        <translation>Load Comments</translation>
    </message>
    <message>
        <source>Load a previously saved JSON comment file.</source>
        <translation>Load a previously saved JSON comment file.</translation>
    </message>
    <message>
        <source>Save Comments</source>
        <translation>Save Comments</translation>
    </message>
    <message>
        <source>Manually save the current comments and dots.</source>
        <translation>Manually save the current comments and dots.</translation>
    </message>
    <message>
        <source>Could not create the directory: </source>
        <translation>Could not create the directory: </translation>
    </message>
    <message>
        <source>Auto-save failed: </source>
        <translation>Auto-save failed: </translation>
    </message>
    <message>
        <source>Auto-save successful: </source>
        <translation>Auto-save successful: </translation>
    </message>
    <message>
        <source>No open PDF-file to save the comment-file.</source>
        <translation>No open PDF-file to save the comment-file.</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Comments saved to: </source>
        <translation>Comments saved to: </translation>
    </message>
    <message>
        <source>Comments successfully loaded from: </source>
        <translation>Comments successfully loaded from: </translation>
    </message>
    <message>
        <source>Loading error</source>
        <translation>Loading error</translation>
    </message>
    <message>
        <source>Something went wrong while loading the file:
</source>
        <translation>Something went wrong while loading the file:
</translation>
    </message>
    <message>
        <source>

The file is kept at: </source>
        <translation>

The file is kept at: </translation>
    </message>
    <message>
        <source>
Its points are not shown.</source>
        <translation>
Its points are not shown.</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>First open a PDF document before loading comments.</source>
        <translation>First open a PDF document before loading comments.</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>No comment-file found for this document.</source>
        <translation>No comment-file found for this document.</translation>
    </message>
    <message>
        <source>Do you want to search for a file manually?</source>
        <translation>Do you want to search for a file manually?</translation>
    </message>
    <message>
        <source>Open Comment file</source>
        <translation>Open Comment file</translation>
    </message>
    <message>
        <source>Comment file of an earlier internal reference loaded; the points are saved as %1 from now on</source>
        <translation>Comment file of an earlier internal reference loaded; the points are saved as %1 from now on</translation>
    </message>
    <message>
        <source>Could not keep the unreadable comment file aside: </source>
        <translation>Could not keep the unreadable comment file aside: </translation>
    </message>
</context>
<context>
    <name>quillery::ConversionBar</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Stop converting the document</source>
        <translation>Stop converting the document</translation>
    </message>
    <message>
        <source>Active document</source>
        <translation>Active document</translation>
    </message>
    <message>
        <source>Converting %1 …</source>
        <translation>Converting %1 …</translation>
    </message>
</context>
<context>
    <name>quillery::Crosshair</name>
    <message>
        <source>New point position</source>
        <translation>New point position</translation>
    </message>
</context>
<context>
    <name>quillery::Dialogs</name>
    <message>
        <source>Discard your changes?</source>
        <translation>Discard your changes?</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Keep editing</source>
        <translation>Keep editing</translation>
    </message>
</context>
<context>
    <name>quillery::DocumentLock</name>
    <message>
        <source>%1 on %2</source>
        <translation>%1 on %2</translation>
    </message>
    <message>
        <source>someone</source>
        <translation>someone</translation>
    </message>
    <message>
        <source>another computer</source>
        <translation>another computer</translation>
    </message>
    <message>
        <source>an unknown time</source>
        <translation>an unknown time</translation>
    </message>
    <message>
        <source>Read-only: %1 has this document open since %2.</source>
        <translation>Read-only: %1 has this document open since %2.</translation>
    </message>
</context>
<context>
    <name>quillery::DocumentSession</name>
    <message>
        <source>%1 is protected by a password.
Password:</source>
        <translation>%1 is protected by a password.
Password:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>The password for %1 is not right (tries left: %2).
Password:</source>
        <translation>The password for %1 is not right (tries left: %2).
Password:</translation>
    </message>
    <message>
        <source>This build of the program cannot open .%1 files (%2).</source>
        <translation>This build of the program cannot open .%1 files (%2).</translation>
    </message>
    <message>
        <source>Open PDF</source>
        <translation>Open PDF</translation>
    </message>
    <message>
        <source>Open an individual PDF file to review.</source>
        <translation>Open an individual PDF file to review.</translation>
    </message>
    <message>
        <source>No open file</source>
        <translation>No open file</translation>
    </message>
    <message>
        <source>Cannot open </source>
        <translation>Cannot open </translation>
    </message>
    <message>
        <source>Cannot open %1:
%2</source>
        <translation>Cannot open %1:
%2</translation>
    </message>
    <message>
        <source>Documents (*.pdf *.docx *.odt *.doc *.rtf *.txt);;PDF Files (*.pdf);;Word documents (*.docx *.odt *.doc *.rtf);;Text files (*.txt)</source>
        <translation>Documents (*.pdf *.docx *.odt *.doc *.rtf *.txt);;PDF Files (*.pdf);;Word documents (*.docx *.odt *.doc *.rtf);;Text files (*.txt)</translation>
    </message>
    <message>
        <source>Active file</source>
        <translation>Active file</translation>
    </message>
    <message>
        <source>%1 could not be converted again; its earlier conversion is shown. %2</source>
        <translation>%1 could not be converted again; its earlier conversion is shown. %2</translation>
    </message>
    <message>
        <source>The converted pages cannot be kept: </source>
        <translation>The converted pages cannot be kept: </translation>
    </message>
    <message>
        <source>Active document</source>
        <translation>Active document</translation>
    </message>
</context>
<context>
    <name>quillery::DocumentSharing</name>
    <message>
        <source>Read-only: the comment file was not written (%1 has this document open).</source>
        <translation>Read-only: the comment file was not written (%1 has this document open).</translation>
    </message>
    <message>
        <source>the file lies in a review folder</source>
        <translation>the file lies in a review folder</translation>
    </message>
    <message>
        <source>Read-only: this file lies in a &quot;%1&quot; folder, where reports and copies are kept; points are placed on the documents under review.</source>
        <translation>Read-only: this file lies in a &quot;%1&quot; folder, where reports and copies are kept; points are placed on the documents under review.</translation>
    </message>
    <message>
        <source>Read-only, points cannot be saved: %1.</source>
        <translation>Read-only, points cannot be saved: %1.</translation>
    </message>
    <message>
        <source>Opened read-only: </source>
        <translation>Opened read-only: </translation>
    </message>
    <message>
        <source>Could not lock &quot;%1&quot;: %2</source>
        <translation>Could not lock &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Take over</source>
        <translation>Take over</translation>
    </message>
    <message>
        <source>Take this document over from %1?</source>
        <translation>Take this document over from %1?</translation>
    </message>
    <message>
        <source>Do this only when that window is no longer in use, for example when the program was left open or crashed on that computer. That window can then no longer save its points to this document; the comment file is read afresh here.</source>
        <translation>Do this only when that window is no longer in use, for example when the program was left open or crashed on that computer. That window can then no longer save its points to this document; the comment file is read afresh here.</translation>
    </message>
    <message>
        <source>The document could not be taken over:
</source>
        <translation>The document could not be taken over:
</translation>
    </message>
    <message>
        <source>Took the document over: </source>
        <translation>Took the document over: </translation>
    </message>
    <message>
        <source>The other window let the document go; it is no longer read-only: </source>
        <translation>The other window let the document go; it is no longer read-only: </translation>
    </message>
    <message>
        <source>Read-only: the comment file was not written (%1).</source>
        <translation>Read-only: the comment file was not written (%1).</translation>
    </message>
    <message>
        <source>Not stored: this document was taken over by another window.</source>
        <translation>Not stored: this document was taken over by another window.</translation>
    </message>
    <message>
        <source>Not stored: kept in &quot;%1&quot;.</source>
        <translation>Not stored: kept in &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Points not stored, kept in %1: %2</source>
        <translation>Points not stored, kept in %1: %2</translation>
    </message>
    <message>
        <source>The comment file %1 was not written (%2 took the document over), nor could the points not stored be kept in %3: %4</source>
        <translation>The comment file %1 was not written (%2 took the document over), nor could the points not stored be kept in %3: %4</translation>
    </message>
    <message>
        <source>the document was taken over, and the points not stored could not be kept aside: </source>
        <translation>the document was taken over, and the points not stored could not be kept aside: </translation>
    </message>
    <message>
        <source>Points not stored</source>
        <translation>Points not stored</translation>
    </message>
    <message>
        <source>%1 has taken this document over: this window can no longer write its comment file &quot;%2&quot;.

These points are not stored:
%3

They could not be kept aside either:
%4

They are still shown in this window only.</source>
        <translation>%1 has taken this document over: this window can no longer write its comment file &quot;%2&quot;.

These points are not stored:
%3

They could not be kept aside either:
%4

They are still shown in this window only.</translation>
    </message>
    <message>
        <source>Points not stored, kept in %1: %2 (the comment file %3 was not written: %4 took the document over)</source>
        <translation>Points not stored, kept in %1: %2 (the comment file %3 was not written: %4 took the document over)</translation>
    </message>
    <message>
        <source>%1 has taken this document over: this window can no longer write its comment file &quot;%2&quot;.

These points are not stored in it:
%3

They are kept in &quot;%4&quot;, beside the comment file. Take the document back with &quot;Take over&quot; in the yellow bar to add them to the comment file.</source>
        <translation>%1 has taken this document over: this window can no longer write its comment file &quot;%2&quot;.

These points are not stored in it:
%3

They are kept in &quot;%4&quot;, beside the comment file. Take the document back with &quot;Take over&quot; in the yellow bar to add them to the comment file.</translation>
    </message>
    <message>
        <source>While this document was taken over, this window could not store these points:
%1

Add them to the comment file now?</source>
        <translation>While this document was taken over, this window could not store these points:
%1

Add them to the comment file now?</translation>
    </message>
    <message>
        <source>A point whose id has been given to another point meanwhile is added under a new id.</source>
        <translation>A point whose id has been given to another point meanwhile is added under a new id.</translation>
    </message>
    <message>
        <source> Either way they stay kept in &quot;%1&quot;.</source>
        <translation> Either way they stay kept in &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Add them</source>
        <translation>Add them</translation>
    </message>
    <message>
        <source>Leave them out</source>
        <translation>Leave them out</translation>
    </message>
    <message>
        <source>Points not stored left out: %1</source>
        <translation>Points not stored left out: %1</translation>
    </message>
    <message>
        <source>Point %1 of page %2 is added as %3: its id was taken meanwhile</source>
        <translation>Point %1 of page %2 is added as %3: its id was taken meanwhile</translation>
    </message>
    <message>
        <source>The comment file %1 changed on disk but could not be read; the points shown are those read before: %2</source>
        <translation>The comment file %1 changed on disk but could not be read; the points shown are those read before: %2</translation>
    </message>
    <message>
        <source>
… and %1 more</source>
        <translation>
… and %1 more</translation>
    </message>
</context>
<context>
    <name>quillery::Find</name>
    <message>
        <source>Find</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Search failed: </source>
        <translation>Search failed: </translation>
    </message>
</context>
<context>
    <name>quillery::FindBar</name>
    <message>
        <source>Find in document</source>
        <translation>Find in document</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Go to the previous hit (Shift+F3).</source>
        <translation>Go to the previous hit (Shift+F3).</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Go to the next hit (F3).</source>
        <translation>Go to the next hit (F3).</translation>
    </message>
    <message>
        <source>9999 of 9999</source>
        <translation>9999 of 9999</translation>
    </message>
    <message>
        <source>Close the find bar (Escape).</source>
        <translation>Close the find bar (Escape).</translation>
    </message>
</context>
<context>
    <name>quillery::KeyboardPoints</name>
    <message>
        <source>New Point</source>
        <translation>New Point</translation>
    </message>
    <message>
        <source>Place a point with the keyboard: arrows move the crosshair, Enter places the point, Escape cancels.</source>
        <translation>Place a point with the keyboard: arrows move the crosshair, Enter places the point, Escape cancels.</translation>
    </message>
    <message>
        <source>New Point at Find Hit</source>
        <translation>New Point at Find Hit</translation>
    </message>
    <message>
        <source>Place a point on the current find hit.</source>
        <translation>Place a point on the current find hit.</translation>
    </message>
    <message>
        <source>Move Point</source>
        <translation>Move Point</translation>
    </message>
    <message>
        <source>Move the point selected in the points panel with the crosshair.</source>
        <translation>Move the point selected in the points panel with the crosshair.</translation>
    </message>
    <message>
        <source>Open a document to place a point</source>
        <translation>Open a document to place a point</translation>
    </message>
    <message>
        <source>No find hit to place a point on</source>
        <translation>No find hit to place a point on</translation>
    </message>
    <message>
        <source>Select a point in the points panel to move it</source>
        <translation>Select a point in the points panel to move it</translation>
    </message>
    <message>
        <source>Delete Point</source>
        <translation>Delete Point</translation>
    </message>
    <message>
        <source>Delete point %1?</source>
        <translation>Delete point %1?</translation>
    </message>
    <message>
        <source>Point %1 not deleted: %2</source>
        <translation>Point %1 not deleted: %2</translation>
    </message>
    <message>
        <source>Point %1 not moved: %2</source>
        <translation>Point %1 not moved: %2</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Page %1</translation>
    </message>
</context>
<context>
    <name>quillery::LanguageMenu</name>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>As installed</source>
        <translation>As installed</translation>
    </message>
    <message>
        <source>The language could not be kept: %1</source>
        <translation>The language could not be kept: %1</translation>
    </message>
    <message>
        <source>The language could not be kept:
%1</source>
        <translation>The language could not be kept:
%1</translation>
    </message>
    <message>
        <source>The language changes when Quillery is started again.</source>
        <translation>The language changes when Quillery is started again.</translation>
    </message>
</context>
<context>
    <name>quillery::MainWindow</name>
    <message>
        <source>Quillery --- version %1     by Yxler</source>
        <translation>Quillery --- version %1     by Yxler</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>Switch to full screen.</source>
        <translation>Switch to full screen.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>User Manual</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be completed:
%2</source>
        <translation>&quot;%1&quot; could not be completed:
%2</translation>
    </message>
    <message>
        <source>&amp;Acties</source>
        <translation>&amp;Actions</translation>
    </message>
    <message>
        <source>&amp;Beeld</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&lt;b&gt;Pagina&apos;s:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Pages:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Notitieblok:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Notepad:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Manual (manual_E_***.md) not found.</source>
        <translation>Manual (manual_E_***.md) not found.</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Changes</translation>
    </message>
</context>
<context>
    <name>quillery::Notepad</name>
    <message>
        <source>Nieuwe Notitie</source>
        <translation>New Note</translation>
    </message>
    <message>
        <source>Maak snel een nieuw geel notitieblaadje aan.</source>
        <translation>Quickly make a new yellow note.</translation>
    </message>
    <message>
        <source>Fout bij laden notities: </source>
        <translation>Error loading the notes: </translation>
    </message>
    <message>
        <source>Notes made before the project was started are kept in %1</source>
        <translation>Notes made before the project was started are kept in %1</translation>
    </message>
    <message>
        <source>Unreadable notes file kept aside as %1</source>
        <translation>Unreadable notes file kept aside as %1</translation>
    </message>
    <message>
        <source>Notes already stored in %1 were read in and kept before saving</source>
        <translation>Notes already stored in %1 were read in and kept before saving</translation>
    </message>
    <message>
        <source>Notes merged with the ones saved meanwhile in %1</source>
        <translation>Notes merged with the ones saved meanwhile in %1</translation>
    </message>
    <message>
        <source>Fout bij opslaan notities: </source>
        <translation>Error saving the notes: </translation>
    </message>
    <message>
        <source>Nieuwe Notitie / To-Do</source>
        <translation>New Note / To-Do</translation>
    </message>
    <message>
        <source>Item %1</source>
        <translation>Item %1</translation>
    </message>
    <message>
        <source>Lege lijst</source>
        <translation>Empty list</translation>
    </message>
    <message>
        <source>Notitie %1</source>
        <translation>Note %1</translation>
    </message>
    <message>
        <source>Notitieblok</source>
        <translation>Notepad</translation>
    </message>
</context>
<context>
    <name>quillery::Overview</name>
    <message>
        <source>Review Points Panel</source>
        <translation>Review Points Panel</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>0 points</source>
        <translation>0 points</translation>
    </message>
    <message>
        <source>%1 open of %2</source>
        <translation>%1 open of %2</translation>
    </message>
</context>
<context>
    <name>quillery::PageAccessible</name>
    <message>
        <source>Point </source>
        <translation>Point </translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>quillery::PageColumn</name>
    <message>
        <source>Rotate 90°</source>
        <translation>Rotate 90°</translation>
    </message>
    <message>
        <source>Rotate all pages 90 degrees.</source>
        <translation>Rotate all pages 90 degrees.</translation>
    </message>
    <message>
        <source>Zoom out page.</source>
        <translation>Zoom out page.</translation>
    </message>
    <message>
        <source>Zoom in page.</source>
        <translation>Zoom in page.</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>Fit page to window width.</source>
        <translation>Fit page to window width.</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Pagina&apos;s</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom In</translation>
    </message>
</context>
<context>
    <name>quillery::PageView</name>
    <message>
        <source>Pagina %1</source>
        <translation>Page %1</translation>
    </message>
</context>
<context>
    <name>quillery::PointEditor</name>
    <message>
        <source>Internal Remarks:</source>
        <translation>Internal Remarks:</translation>
    </message>
    <message>
        <source>Response to Specification:</source>
        <translation>Response to Specification:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Clause: </source>
        <translation>Clause: </translation>
    </message>
    <message>
        <source>Quote: “%1”</source>
        <translation>Quote: “%1”</translation>
    </message>
    <message>
        <source>Customer reply:</source>
        <translation>Customer reply:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Round %1</source>
        <translation>Round %1</translation>
    </message>
    <message>
        <source>Our response:</source>
        <translation>Our response:</translation>
    </message>
    <message>
        <source>Their text of the response:</source>
        <translation>Their text of the response:</translation>
    </message>
    <message>
        <source>Conversation:</source>
        <translation>Conversation:</translation>
    </message>
</context>
<context>
    <name>quillery::PointMover</name>
    <message>
        <source>Move point</source>
        <translation>Move point</translation>
    </message>
    <message>
        <source>Move the selected point: then click its new place on its page.</source>
        <translation>Move the selected point: then click its new place on its page.</translation>
    </message>
    <message>
        <source>Select the point to move in the points panel first.</source>
        <translation>Select the point to move in the points panel first.</translation>
    </message>
    <message>
        <source>Click the new place of point %1 on page %2.</source>
        <translation>Click the new place of point %1 on page %2.</translation>
    </message>
    <message>
        <source>Point %1 stays where it was: a point moves on its own page.</source>
        <translation>Point %1 stays where it was: a point moves on its own page.</translation>
    </message>
    <message>
        <source>Point %1 moved.</source>
        <translation>Point %1 moved.</translation>
    </message>
    <message>
        <source>Point %1 not moved: %2</source>
        <translation>Point %1 not moved: %2</translation>
    </message>
    <message>
        <source>the point is no longer there</source>
        <translation>the point is no longer there</translation>
    </message>
</context>
<context>
    <name>quillery::PointStatus</name>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Accepted</source>
        <translation>Accepted</translation>
    </message>
    <message>
        <source>Accepted with comment</source>
        <translation>Accepted with comment</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>Rejected</translation>
    </message>
    <message>
        <source>Clarification needed</source>
        <translation>Clarification needed</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Closed</translation>
    </message>
</context>
<context>
    <name>quillery::PointsModel</name>
    <message>
        <source>Point</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Internal remark</source>
        <translation>Internal remark</translation>
    </message>
    <message>
        <source>Response</source>
        <translation>Response</translation>
    </message>
    <message>
        <source>Customer reply</source>
        <translation>Customer reply</translation>
    </message>
    <message>
        <source>Clause</source>
        <translation>Clause</translation>
    </message>
</context>
<context>
    <name>quillery::PointsPanel</name>
    <message>
        <source>Review points</source>
        <translation>Review points</translation>
    </message>
    <message>
        <source>Filter points</source>
        <translation>Filter points</translation>
    </message>
    <message>
        <source>Status filter</source>
        <translation>Status filter</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Review points list</source>
        <translation>Review points list</translation>
    </message>
    <message>
        <source>Document notes</source>
        <translation>Document notes</translation>
    </message>
    <message>
        <source>Rings: </source>
        <translation>Rings: </translation>
    </message>
    <message>
        <source>Page </source>
        <translation>Page </translation>
    </message>
    <message>
        <source>Document note</source>
        <translation>Document note</translation>
    </message>
    <message>
        <source>, %1 not stored</source>
        <translation>, %1 not stored</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n points</source>
        <translation>
            <numerusform>%1 of %n point</numerusform>
            <numerusform>%1 of %n points</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillery::ProjectSession</name>
    <message>
        <source>Fault during loading config: </source>
        <translation>Fault during loading config: </translation>
    </message>
    <message>
        <source>Start Project</source>
        <translation>Start Project</translation>
    </message>
    <message>
        <source>Open project folder and set project details.</source>
        <translation>Open project folder and set project details.</translation>
    </message>
    <message>
        <source>File changed on disk</source>
        <translation>File changed on disk</translation>
    </message>
    <message>
        <source>Select a Project directory to start</source>
        <translation>Select a Project directory to start</translation>
    </message>
    <message>
        <source>Save file fault</source>
        <translation>Save file fault</translation>
    </message>
    <message>
        <source>Can not save the configuration:
</source>
        <translation>Can not save the configuration:
</translation>
    </message>
    <message>
        <source>Project folder not found: </source>
        <translation>Project folder not found: </translation>
    </message>
    <message>
        <source>Project folder: </source>
        <translation>Project folder: </translation>
    </message>
    <message>
        <source>Recent Projects</source>
        <translation>Recent Projects</translation>
    </message>
    <message>
        <source>No recent projects</source>
        <translation>No recent projects</translation>
    </message>
    <message>
        <source>Could not keep the list of recent projects: </source>
        <translation>Could not keep the list of recent projects: </translation>
    </message>
    <message>
        <source>Project folder of the document: </source>
        <translation>Project folder of the document: </translation>
    </message>
    <message>
        <source>&quot;%1&quot; was changed outside this window since it was last read or saved here (by another reviewer, a sync tool or an editor).

That version is kept as &quot;%2&quot; in the same folder; this window&apos;s version is saved in its place.</source>
        <translation>&quot;%1&quot; was changed outside this window since it was last read or saved here (by another reviewer, a sync tool or an editor).

That version is kept as &quot;%2&quot; in the same folder; this window&apos;s version is saved in its place.</translation>
    </message>
</context>
<context>
    <name>quillery::ProjectSetupDialog</name>
    <message>
        <source>Project Setup &amp; Specifications</source>
        <translation>Project Setup &amp; Specifications</translation>
    </message>
    <message>
        <source>Project Name:</source>
        <translation>Project Name:</translation>
    </message>
    <message>
        <source>Ref. Number:</source>
        <translation>Ref. Number:</translation>
    </message>
    <message>
        <source>Reviewer (s):</source>
        <translation>Reviewer(s):</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Project Specifications (General):</source>
        <translation>Project Specifications (General):</translation>
    </message>
    <message>
        <source>--- Specification Documents Management ---</source>
        <translation>--- Specification Documents Management ---</translation>
    </message>
    <message>
        <source>Select Project-directory</source>
        <translation>Select Project-directory</translation>
    </message>
    <message>
        <source>Current Directory: </source>
        <translation>Current Directory: </translation>
    </message>
    <message>
        <source>Files in directory (check for &apos;Reviewed&apos;):</source>
        <translation>Files in directory (check for &apos;Reviewed&apos;):</translation>
    </message>
    <message>
        <source>Save and Start</source>
        <translation>Save and Start</translation>
    </message>
    <message>
        <source>Select Project Directory</source>
        <translation>Select Project Directory</translation>
    </message>
    <message>
        <source>Fault during loading config: </source>
        <translation>Fault during loading config: </translation>
    </message>
    <message>
        <source>Unreadable ticks file kept aside as %1</source>
        <translation>Unreadable ticks file kept aside as %1</translation>
    </message>
    <message>
        <source>Fault during saving Status: </source>
        <translation>Fault during saving Status: </translation>
    </message>
</context>
<context>
    <name>quillery::ReadOnlyBar</name>
    <message>
        <source>Take over</source>
        <translation>Take over</translation>
    </message>
    <message>
        <source>Take this document over from the other window, to place and edit points here.</source>
        <translation>Take this document over from the other window, to place and edit points here.</translation>
    </message>
</context>
<context>
    <name>quillery::ReportCommands</name>
    <message>
        <source>Export PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Generate a report of this document (saves both PDF &amp; TXT).</source>
        <translation>Generate a report of this document (saves both PDF &amp; TXT).</translation>
    </message>
    <message>
        <source>Generate Client Report</source>
        <translation>Generate Customer Report</translation>
    </message>
    <message>
        <source>Create a merged PDF and TXT report for the customer.</source>
        <translation>Create a merged PDF and TXT report for the customer.</translation>
    </message>
    <message>
        <source>Generate Customer Report</source>
        <translation>Generate Customer Report</translation>
    </message>
    <message>
        <source>Export PDF with comment dots</source>
        <translation>Export PDF with comment dots</translation>
    </message>
    <message>
        <source>Export the current document including permanently drawn red dots.</source>
        <translation>Export the current document including permanently drawn red dots.</translation>
    </message>
    <message>
        <source>Printable PDF (with dots)</source>
        <translation>Printable PDF (with dots)</translation>
    </message>
    <message>
        <source>Export Resolution Sheet</source>
        <translation>Export Resolution Sheet</translation>
    </message>
    <message>
        <source>Export Resolution Sheet (without closed points)</source>
        <translation>Export Resolution Sheet (without closed points)</translation>
    </message>
    <message>
        <source>Import Customer Replies</source>
        <translation>Import Customer Replies</translation>
    </message>
    <message>
        <source>No PDF opened to create a report.</source>
        <translation>No PDF opened to create a report.</translation>
    </message>
    <message>
        <source>Save Report </source>
        <translation>Save Report</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>PDF Files (*.pdf)</translation>
    </message>
    <message>
        <source>Repport saved as </source>
        <translation>Report saved as </translation>
    </message>
    <message>
        <source>Text report automatically saved as </source>
        <translation>Text report automatically saved as </translation>
    </message>
    <message>
        <source>TXT Generation Error: </source>
        <translation>TXT generation error: </translation>
    </message>
    <message>
        <source>A report is being written already.</source>
        <translation>A report is being written already.</translation>
    </message>
    <message>
        <source>Writing the customer report...</source>
        <translation>Writing the customer report...</translation>
    </message>
    <message>
        <source>Customer text report automatically saved as </source>
        <translation>Customer text report automatically saved as </translation>
    </message>
    <message>
        <source>Customer TXT Generation Error: </source>
        <translation>Customer TXT generation error: </translation>
    </message>
    <message>
        <source>No project folder</source>
        <translation>No project folder</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>First open a PDF document to create a highlighted version.</source>
        <translation>First open a PDF document to create a highlighted version.</translation>
    </message>
    <message>
        <source>Save marked PDF</source>
        <translation>Save marked PDF</translation>
    </message>
    <message>
        <source>Exporting error</source>
        <translation>Exporting error</translation>
    </message>
    <message>
        <source>Could not create the marked PDF:
</source>
        <translation>Could not create the marked PDF:
</translation>
    </message>
    <message>
        <source>Succes</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Printable PDF with dots successfully generated:
</source>
        <translation>Printable PDF with dots successfully generated:
</translation>
    </message>
    <message>
        <source>Opening error</source>
        <translation>Opening error</translation>
    </message>
    <message>
        <source>Could not open the file: </source>
        <translation>Could not open the file: </translation>
    </message>
    <message>
        <source>First start a project before importing customer replies.</source>
        <translation>First start a project before importing customer replies.</translation>
    </message>
    <message>
        <source>Report Generated</source>
        <translation>Report Generated</translation>
    </message>
    <message>
        <source>The resolution sheet has been successfully created:

</source>
        <translation>The resolution sheet has been successfully created:

</translation>
    </message>
    <message>
        <source>XLSX: </source>
        <translation>XLSX: </translation>
    </message>
    <message>
        <source>
CSV: </source>
        <translation>
CSV: </translation>
    </message>
    <message>
        <source>

1 closed point left out.</source>
        <translation>

1 closed point left out.</translation>
    </message>
    <message>
        <source>

The sheet that was there differed from the one last written (returned by the customer?) and was kept as:
</source>
        <translation>

The sheet that was there differed from the one last written (returned by the customer?) and was kept as:
</translation>
    </message>
    <message>
        <source>Which file do you want to open and view?</source>
        <translation>Which file do you want to open and view?</translation>
    </message>
    <message>
        <source>Open XLSX</source>
        <translation>Open XLSX</translation>
    </message>
    <message>
        <source>Open CSV</source>
        <translation>Open CSV</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Could not create the resolution sheet:
</source>
        <translation>Could not create the resolution sheet:
</translation>
    </message>
    <message>
        <source>Writing the resolution sheet...</source>
        <translation>Writing the resolution sheet...</translation>
    </message>
    <message>
        <source>The sheet that was there was kept as </source>
        <translation>The sheet that was there was kept as </translation>
    </message>
    <message numerus="yes">
        <source>

%n closed points left out.</source>
        <translation>
            <numerusform>

%n closed point left out.</numerusform>
            <numerusform>

%n closed points left out.</numerusform>
        </translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>Print the current document with its red dots.</source>
        <translation>Print the current document with its red dots.</translation>
    </message>
    <message>
        <source>First open a PDF document to print it.</source>
        <translation>First open a PDF document to print it.</translation>
    </message>
    <message>
        <source>The page range chosen holds no page of &quot;%1&quot;, which has %2 pages.</source>
        <translation>The page range chosen holds no page of &quot;%1&quot;, which has %2 pages.</translation>
    </message>
    <message>
        <source>Resolution sheet (round %1) saved as </source>
        <translation>Resolution sheet (round %1) saved as </translation>
    </message>
    <message>
        <source>Round %1 is not kept in the points&apos; history of </source>
        <translation>Round %1 is not kept in the points&apos; history of </translation>
    </message>
</context>
<context>
    <name>quillery::ReviewSession</name>
    <message>
        <source>Read-only</source>
        <translation>Read-only</translation>
    </message>
    <message>
        <source>No point can be placed here: this document is read-only.

%1</source>
        <translation>No point can be placed here: this document is read-only.

%1</translation>
    </message>
    <message>
        <source>No point can be placed here: this document is read-only.

%1

One window at a time places and edits the points of a document. When that window is no longer in use, press &quot;Take over&quot; in the yellow bar.</source>
        <translation>No point can be placed here: this document is read-only.

%1

One window at a time places and edits the points of a document. When that window is no longer in use, press &quot;Take over&quot; in the yellow bar.</translation>
    </message>
    <message>
        <source>New point: </source>
        <translation>New point: </translation>
    </message>
    <message>
        <source>Bewerken: </source>
        <translation>Edit: </translation>
    </message>
    <message>
        <source>the document is no longer open</source>
        <translation>the document is no longer open</translation>
    </message>
    <message>
        <source>read-only in this window: </source>
        <translation>read-only in this window: </translation>
    </message>
    <message>
        <source>its comment file could not be written (the red bar says why)</source>
        <translation>its comment file could not be written (the red bar says why)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Do you want to save the changes to the comment before closing?</source>
        <translation>Do you want to save the changes to the comment before closing?</translation>
    </message>
    <message>
        <source>Project not changed</source>
        <translation>Project not changed</translation>
    </message>
    <message>
        <source>The points of %1 could not be saved (the red bar says why), so the project stays %2.

Save them with &quot;Save Comments&quot;, or make the comment file writable, and try again.</source>
        <translation>The points of %1 could not be saved (the red bar says why), so the project stays %2.

Save them with &quot;Save Comments&quot;, or make the comment file writable, and try again.</translation>
    </message>
    <message>
        <source>Closed %1: it does not lie in the project folder %2</source>
        <translation>Closed %1: it does not lie in the project folder %2</translation>
    </message>
    <message>
        <source>Point %1 placed</source>
        <translation>Point %1 placed</translation>
    </message>
</context>
<context>
    <name>quillery::RevisionBar</name>
    <message>
        <source>Compare and carry points</source>
        <translation>Compare and carry points</translation>
    </message>
    <message>
        <source>Keep points where they are</source>
        <translation>Keep points where they are</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>quillery::Revisions</name>
    <message>
        <source>Added</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Removed</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>Moved</source>
        <translation>Moved</translation>
    </message>
    <message>
        <source>Renumbered</source>
        <translation>Renumbered</translation>
    </message>
    <message>
        <source>Compare with Earlier Revision…</source>
        <translation>Compare with Earlier Revision…</translation>
    </message>
    <message>
        <source>Revision Report</source>
        <translation>Revision Report</translation>
    </message>
    <message>
        <source>Compare the open document with an earlier revision and carry its points.</source>
        <translation>Compare the open document with an earlier revision and carry its points.</translation>
    </message>
    <message>
        <source>Write what changed since the earlier revision (PDF and TXT).</source>
        <translation>Write what changed since the earlier revision (PDF and TXT).</translation>
    </message>
    <message>
        <source>Compare and carry points</source>
        <translation>Compare and carry points</translation>
    </message>
    <message>
        <source>The copy of the revision its points were placed on is not in the review folder&apos;s &quot;Revisions&quot; folder any more.</source>
        <translation>The copy of the revision its points were placed on is not in the review folder&apos;s &quot;Revisions&quot; folder any more.</translation>
    </message>
    <message>
        <source>Keep points where they are</source>
        <translation>Keep points where they are</translation>
    </message>
    <message>
        <source>%1 is not the revision its points were placed on (%2)</source>
        <translation>%1 is not the revision its points were placed on (%2)</translation>
    </message>
    <message>
        <source>No copy of this revision kept: </source>
        <translation>No copy of this revision kept: </translation>
    </message>
    <message>
        <source>Earlier revision: %1</source>
        <translation>Earlier revision: %1</translation>
    </message>
    <message>
        <source>Open a document first.</source>
        <translation>Open a document first.</translation>
    </message>
    <message>
        <source>Earlier revision</source>
        <translation>Earlier revision</translation>
    </message>
    <message>
        <source>Documents (*.pdf *.docx *.doc *.txt);;All files (*)</source>
        <translation>Documents (*.pdf *.docx *.doc *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Choose another file than the open document as its earlier revision.</source>
        <translation>Choose another file than the open document as its earlier revision.</translation>
    </message>
    <message>
        <source>Converting %1…</source>
        <translation>Converting %1…</translation>
    </message>
    <message>
        <source>Comparing %1 with %2…</source>
        <translation>Comparing %1 with %2…</translation>
    </message>
    <message>
        <source>Comparison cancelled; nothing was changed.</source>
        <translation>Comparison cancelled; nothing was changed.</translation>
    </message>
    <message>
        <source>The revisions could not be compared:
</source>
        <translation>The revisions could not be compared:
</translation>
    </message>
    <message>
        <source>(before the first clause)</source>
        <translation>(before the first clause)</translation>
    </message>
    <message>
        <source>%1 compared with %2</source>
        <translation>%1 compared with %2</translation>
    </message>
    <message>
        <source>%1 has no points to carry; %2 changed clauses shown in &quot;Changes&quot;.</source>
        <translation>%1 has no points to carry; %2 changed clauses shown in &quot;Changes&quot;.</translation>
    </message>
    <message>
        <source>No points carried.</source>
        <translation>No points carried.</translation>
    </message>
    <message>
        <source>Carry</source>
        <translation>Carry</translation>
    </message>
    <message>
        <source>The points could not be carried: </source>
        <translation>The points could not be carried: </translation>
    </message>
    <message numerus="yes">
        <source>%n points carried from %1.</source>
        <translation>
            <numerusform>%n point carried from %1.</numerusform>
            <numerusform>%n points carried from %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Compare the open document with its earlier revision first (&quot;Compare with Earlier Revision…&quot;).</source>
        <translation>Compare the open document with its earlier revision first (&quot;Compare with Earlier Revision…&quot;).</translation>
    </message>
    <message>
        <source>Revision report written:
%1.pdf
%1.txt</source>
        <translation>Revision report written:
%1.pdf
%1.txt</translation>
    </message>
</context>
<context>
    <name>quillery::SaveFailureBar</name>
    <message>
        <source>Points are NOT being saved: </source>
        <translation>Points are NOT being saved: </translation>
    </message>
    <message>
        <source>Fout bij opslaan notities: </source>
        <translation>Error saving the notes: </translation>
    </message>
</context>
<context>
    <name>quillery::SourceChangedBar</name>
    <message>
        <source>Hide this message</source>
        <translation>Hide this message</translation>
    </message>
    <message>
        <source>%1 changed since its points were placed; check their positions.</source>
        <translation>%1 changed since its points were placed; check their positions.</translation>
    </message>
</context>
<context>
    <name>quillery::ToolbarOverflow</name>
    <message>
        <source>More commands</source>
        <translation>More commands</translation>
    </message>
</context>
<context>
    <name>quillery::YellowNoteDialog</name>
    <message>
        <source>Vrije Tekst</source>
        <translation>Free Text</translation>
    </message>
    <message>
        <source>To-Do Lijst</source>
        <translation>To-Do List</translation>
    </message>
    <message>
        <source>Inhoud van de notitie:</source>
        <translation>Content of the note:</translation>
    </message>
    <message>
        <source>To-Do Items (vink aan om af te ronden):</source>
        <translation>To-Do Items (tick to complete):</translation>
    </message>
    <message>
        <source>Typ een taak en klik op Toevoegen...</source>
        <translation>Type a task and click Add...</translation>
    </message>
    <message>
        <source>Toevoegen</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Verwijderen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Opslaan</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>quillery::reports::ImportSummary</name>
    <message>
        <source>%1: %2 read.</source>
        <translation>%1: %2 read.</translation>
    </message>
    <message>
        <source>1 row</source>
        <translation>1 row</translation>
    </message>
    <message numerus="yes">
        <source>%n rows</source>
        <translation>
            <numerusform>%n row</numerusform>
            <numerusform>%n rows</numerusform>
        </translation>
    </message>
    <message>
        <source>The file is not UTF-8: it is read as Windows-1252, which cannot hold every character.</source>
        <translation>The file is not UTF-8: it is read as Windows-1252, which cannot hold every character.</translation>
    </message>
    <message>
        <source>Answers to round %1 (%2).</source>
        <translation>Answers to round %1 (%2).</translation>
    </message>
    <message>
        <source>Nothing to import: no reply or status differs from the points.</source>
        <translation>Nothing to import: no reply or status differs from the points.</translation>
    </message>
    <message>
        <source>No reply or status differs from the points.</source>
        <translation>No reply or status differs from the points.</translation>
    </message>
    <message>
        <source>To import:</source>
        <translation>To import:</translation>
    </message>
    <message>
        <source>1 new reply</source>
        <translation>1 new reply</translation>
    </message>
    <message numerus="yes">
        <source>%n new replies</source>
        <translation>
            <numerusform>%n new reply</numerusform>
            <numerusform>%n new replies</numerusform>
        </translation>
    </message>
    <message>
        <source>1 changed reply</source>
        <translation>1 changed reply</translation>
    </message>
    <message numerus="yes">
        <source>%n changed replies</source>
        <translation>
            <numerusform>%n changed reply</numerusform>
            <numerusform>%n changed replies</numerusform>
        </translation>
    </message>
    <message>
        <source>1 status changed</source>
        <translation>1 status changed</translation>
    </message>
    <message numerus="yes">
        <source>%n statuses changed</source>
        <translation>
            <numerusform>%n status changed</numerusform>
            <numerusform>%n statuses changed</numerusform>
        </translation>
    </message>
    <message>
        <source>1 late answer</source>
        <translation>1 late answer</translation>
    </message>
    <message numerus="yes">
        <source>%n late answers</source>
        <translation>
            <numerusform>%n late answer</numerusform>
            <numerusform>%n late answers</numerusform>
        </translation>
    </message>
    <message>
        <source> (kept under round %1, the later answer stays)</source>
        <translation> (kept under round %1, the later answer stays)</translation>
    </message>
    <message>
        <source>1 response rewritten</source>
        <translation>1 response rewritten</translation>
    </message>
    <message numerus="yes">
        <source>%n responses rewritten</source>
        <translation>
            <numerusform>%n response rewritten</numerusform>
            <numerusform>%n responses rewritten</numerusform>
        </translation>
    </message>
    <message>
        <source>    point %1 (row %2): %3 → %4</source>
        <translation>    point %1 (row %2): %3 → %4</translation>
    </message>
    <message>
        <source>Responses the customer rewrote (unless taken, theirs is kept in the history as their proposal):</source>
        <translation>Responses the customer rewrote (unless taken, theirs is kept in the history as their proposal):</translation>
    </message>
    <message>
        <source>Rows without a point, kept in the notepad as &quot;%1&quot;:</source>
        <translation>Rows without a point, kept in the notepad as &quot;%1&quot;:</translation>
    </message>
    <message>
        <source>  row %1: %2</source>
        <translation>  row %1: %2</translation>
    </message>
    <message>
        <source>  ... and %1 more</source>
        <translation>  ... and %1 more</translation>
    </message>
    <message>
        <source>Points of round %1 not in the returned sheet (left as they are):</source>
        <translation>Points of round %1 not in the returned sheet (left as they are):</translation>
    </message>
    <message>
        <source>Replies left as stored:</source>
        <translation>Replies left as stored:</translation>
    </message>
    <message>
        <source>Rows that match no point (not imported):</source>
        <translation>Rows that match no point (not imported):</translation>
    </message>
    <message>
        <source>Point ids a spreadsheet program may have changed (not imported):</source>
        <translation>Point ids a spreadsheet program may have changed (not imported):</translation>
    </message>
    <message>
        <source>Points given in rows that disagree (not imported):</source>
        <translation>Points given in rows that disagree (not imported):</translation>
    </message>
    <message>
        <source>Responses changed since the sheet was made (imported all the same):</source>
        <translation>Responses changed since the sheet was made (imported all the same):</translation>
    </message>
    <message>
        <source>Unknown status words (the status is left as it is):</source>
        <translation>Unknown status words (the status is left as it is):</translation>
    </message>
    <message>
        <source>Comment files that cannot be read (not imported):</source>
        <translation>Comment files that cannot be read (not imported):</translation>
    </message>
</context>
<context>
    <name>quillery::reports::ImportSummaryDialog</name>
    <message>
        <source>Import Customer Replies</source>
        <translation>Import Customer Replies</translation>
    </message>
    <message>
        <source>Responses the customer rewrote:</source>
        <translation>Responses the customer rewrote:</translation>
    </message>
    <message>
        <source>%1, point %2 (row %3)</source>
        <translation>%1, point %2 (row %3)</translation>
    </message>
    <message>
        <source>Keep ours</source>
        <translation>Keep ours</translation>
    </message>
    <message>
        <source>Take the customer&apos;s text</source>
        <translation>Take the customer&apos;s text</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>quillery::reports::PrintRun</name>
    <message>
        <source>no temporary folder for the printed copy: </source>
        <translation>no temporary folder for the printed copy: </translation>
    </message>
    <message>
        <source>the printer could not be started.</source>
        <translation>the printer could not be started.</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>Printing &quot;%1&quot;…</source>
        <translation>Printing &quot;%1&quot;…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>the printer did not take page %1.</source>
        <translation>the printer did not take page %1.</translation>
    </message>
    <message>
        <source>the printer reported an error at page %1.</source>
        <translation>the printer reported an error at page %1.</translation>
    </message>
    <message>
        <source>the printer reported an error.</source>
        <translation>the printer reported an error.</translation>
    </message>
    <message>
        <source>Printing error</source>
        <translation>Printing error</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be printed:
%2</source>
        <translation>&quot;%1&quot; could not be printed:
%2</translation>
    </message>
    <message>
        <source>Printing of &quot;%1&quot; cancelled</source>
        <translation>Printing of &quot;%1&quot; cancelled</translation>
    </message>
    <message>
        <source>Printed &quot;%1&quot;: 1 page</source>
        <translation>Printed &quot;%1&quot;: 1 page</translation>
    </message>
    <message numerus="yes">
        <source>Printed &quot;%1&quot;: %n pages</source>
        <translation>
            <numerusform>Printed &quot;%1&quot;: %n page</numerusform>
            <numerusform>Printed &quot;%1&quot;: %n pages</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillery::reports::ReplyImporter</name>
    <message>
        <source>Import Customer Replies</source>
        <translation>Import Customer Replies</translation>
    </message>
    <message>
        <source>Resolution sheets (*.xlsx *.ods *.csv)</source>
        <translation>Resolution sheets (*.xlsx *.ods *.csv)</translation>
    </message>
    <message>
        <source>A customer sheet is being read already.</source>
        <translation>A customer sheet is being read already.</translation>
    </message>
    <message>
        <source>Reading the customer&apos;s sheet: </source>
        <translation>Reading the customer&apos;s sheet: </translation>
    </message>
    <message>
        <source>Reading the customer&apos;s sheet...</source>
        <translation>Reading the customer&apos;s sheet...</translation>
    </message>
    <message>
        <source>The customer&apos;s sheet was not imported: </source>
        <translation>The customer&apos;s sheet was not imported: </translation>
    </message>
    <message>
        <source>Importing error</source>
        <translation>Importing error</translation>
    </message>
    <message>
        <source>The file cannot be imported:
%1

%2.

Nothing was written.</source>
        <translation>The file cannot be imported:
%1

%2.

Nothing was written.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Customer replies not imported: nothing was written.</source>
        <translation>Customer replies not imported: nothing was written.</translation>
    </message>
    <message>
        <source>Writing the customer&apos;s replies...</source>
        <translation>Writing the customer&apos;s replies...</translation>
    </message>
    <message>
        <source>Customer replies imported into </source>
        <translation>Customer replies imported into </translation>
    </message>
    <message>
        <source>Customer replies not imported into %1: %2</source>
        <translation>Customer replies not imported into %1: %2</translation>
    </message>
    <message>
        <source>The replies of these documents were not imported:

%1

%2</source>
        <translation>The replies of these documents were not imported:

%1

%2</translation>
    </message>
    <message>
        <source>Nothing was written.</source>
        <translation>Nothing was written.</translation>
    </message>
    <message>
        <source>The other documents have their replies. Import the sheet again once these can be written.</source>
        <translation>The other documents have their replies. Import the sheet again once these can be written.</translation>
    </message>
    <message>
        <source>

The rounds of the project cannot be read (%1): the points the round sent are not compared with the sheet.</source>
        <translation>

The rounds of the project cannot be read (%1): the points the round sent are not compared with the sheet.</translation>
    </message>
</context>
<context>
    <name>quillery::reports::ReportReadyBox</name>
    <message>
        <source>PDF: </source>
        <translation>PDF: </translation>
    </message>
    <message>
        <source>
TXT: </source>
        <translation>
TXT: </translation>
    </message>
    <message>
        <source>Report Generated</source>
        <translation>Report Generated</translation>
    </message>
    <message>
        <source>The report has been successfully created:

</source>
        <translation>The report has been successfully created:

</translation>
    </message>
    <message>
        <source>Which file do you want to open and view?</source>
        <translation>Which file do you want to open and view?</translation>
    </message>
    <message>
        <source>Open PDF</source>
        <translation>Open PDF</translation>
    </message>
    <message>
        <source>Open TXT</source>
        <translation>Open TXT</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>

TXT not written: %1: %2</source>
        <translation>

TXT not written: %1: %2</translation>
    </message>
</context>
</TS>
