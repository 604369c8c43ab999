<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Opslaan</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerpen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nee</translation>
    </message>
</context>
<context>
    <name>quillery::CarryDialog</name>
    <message>
        <source>Unchanged</source>
        <translation>Ongewijzigd</translation>
    </message>
    <message>
        <source>Moved</source>
        <translation>Verplaatst</translation>
    </message>
    <message>
        <source>Clause renumbered</source>
        <translation>Clausule hernummerd</translation>
    </message>
    <message>
        <source>Text changed</source>
        <translation>Tekst gewijzigd</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Verwijderd</translation>
    </message>
    <message>
        <source>Carry points</source>
        <translation>Punten overnemen</translation>
    </message>
    <message>
        <source>Points of %1 carried into %2:</source>
        <translation>Punten van %1 overgenomen in %2:</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punt</translation>
    </message>
    <message>
        <source>Earlier page</source>
        <translation>Eerdere pagina</translation>
    </message>
    <message>
        <source>Earlier clause</source>
        <translation>Eerdere clausule</translation>
    </message>
    <message>
        <source>Quote</source>
        <translation>Citaat</translation>
    </message>
    <message>
        <source>New page</source>
        <translation>Nieuwe pagina</translation>
    </message>
    <message>
        <source>New clause</source>
        <translation>Nieuwe clausule</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Resultaat</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Carry</source>
        <translation>Overnemen</translation>
    </message>
</context>
<context>
    <name>quillery::ChangesTab</name>
    <message>
        <source>No revisions compared yet.</source>
        <translation>Nog geen revisies vergeleken.</translation>
    </message>
    <message>
        <source>Clause</source>
        <translation>Clausule</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Soort</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punten</translation>
    </message>
    <message>
        <source>
No clause changed.</source>
        <translation>
Geen clausule gewijzigd.</translation>
    </message>
</context>
<context>
    <name>quillery::ClickableLabel</name>
    <message>
        <source>This page could not be shown</source>
        <translation>Deze pagina kon niet worden getoond</translation>
    </message>
</context>
<context>
    <name>quillery::CommentFileSession</name>
    <message>
        <source>JSON Files (*.json)</source>
        <translation>JSON-bestanden (*.json)</translation>
    </message>
    <message>
        <source>Unreadable comment file kept aside as: </source>
        <translation>Onleesbaar opmerkingenbestand apart gezet als: </translation>
    </message>
    <message>
        <source>Load Comments</source>
        <translation>Opmerkingen laden</translation>
    </message>
    <message>
        <source>Load a previously saved JSON comment file.</source>
        <translation>Een eerder opgeslagen JSON-opmerkingenbestand laden.</translation>
    </message>
    <message>
        <source>Save Comments</source>
        <translation>Opmerkingen opslaan</translation>
    </message>
    <message>
        <source>Manually save the current comments and dots.</source>
        <translation>De huidige opmerkingen en stippen handmatig opslaan.</translation>
    </message>
    <message>
        <source>Could not create the directory: </source>
        <translation>Kon de map niet maken: </translation>
    </message>
    <message>
        <source>Auto-save failed: </source>
        <translation>Automatisch opslaan mislukt: </translation>
    </message>
    <message>
        <source>Auto-save successful: </source>
        <translation>Automatisch opgeslagen: </translation>
    </message>
    <message>
        <source>No open PDF-file to save the comment-file.</source>
        <translation>Geen geopend PDF-bestand om het opmerkingenbestand van op te slaan.</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Opslaan als</translation>
    </message>
    <message>
        <source>Comments saved to: </source>
        <translation>Opmerkingen opgeslagen in: </translation>
    </message>
    <message>
        <source>Comments successfully loaded from: </source>
        <translation>Opmerkingen geladen uit: </translation>
    </message>
    <message>
        <source>Loading error</source>
        <translation>Fout bij laden</translation>
    </message>
    <message>
        <source>Something went wrong while loading the file:
</source>
        <translation>Er ging iets mis bij het laden van het bestand:
</translation>
    </message>
    <message>
        <source>

The file is kept at: </source>
        <translation>

Het bestand is bewaard in: </translation>
    </message>
    <message>
        <source>
Its points are not shown.</source>
        <translation>
De punten ervan worden niet getoond.</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Let op</translation>
    </message>
    <message>
        <source>First open a PDF document before loading comments.</source>
        <translation>Open eerst een PDF-document voordat u opmerkingen laadt.</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Bestand niet gevonden</translation>
    </message>
    <message>
        <source>No comment-file found for this document.</source>
        <translation>Geen opmerkingenbestand gevonden voor dit document.</translation>
    </message>
    <message>
        <source>Do you want to search for a file manually?</source>
        <translation>Wilt u zelf naar een bestand zoeken?</translation>
    </message>
    <message>
        <source>Open Comment file</source>
        <translation>Opmerkingenbestand openen</translation>
    </message>
    <message>
        <source>Comment file of an earlier internal reference loaded; the points are saved as %1 from now on</source>
        <translation>Opmerkingenbestand van een eerdere interne referentie geladen; de punten worden voortaan opgeslagen als %1</translation>
    </message>
    <message>
        <source>Could not keep the unreadable comment file aside: </source>
        <translation>Kon het onleesbare opmerkingenbestand niet apart zetten: </translation>
    </message>
</context>
<context>
    <name>quillery::ConversionBar</name>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Stop converting the document</source>
        <translation>Het omzetten van het document stoppen</translation>
    </message>
    <message>
        <source>Active document</source>
        <translation>Actief document</translation>
    </message>
    <message>
        <source>Converting %1 …</source>
        <translation>%1 wordt omgezet …</translation>
    </message>
</context>
<context>
    <name>quillery::Crosshair</name>
    <message>
        <source>New point position</source>
        <translation>Nieuwe positie van het punt</translation>
    </message>
</context>
<context>
    <name>quillery::Dialogs</name>
    <message>
        <source>Discard your changes?</source>
        <translation>Uw wijzigingen verwerpen?</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerpen</translation>
    </message>
    <message>
        <source>Keep editing</source>
        <translation>Verder bewerken</translation>
    </message>
</context>
<context>
    <name>quillery::DocumentLock</name>
    <message>
        <source>%1 on %2</source>
        <translation>%1 op %2</translation>
    </message>
    <message>
        <source>someone</source>
        <translation>iemand</translation>
    </message>
    <message>
        <source>another computer</source>
        <translation>een andere computer</translation>
    </message>
    <message>
        <source>an unknown time</source>
        <translation>een onbekend tijdstip</translation>
    </message>
    <message>
        <source>Read-only: %1 has this document open since %2.</source>
        <translation>Alleen-lezen: %1 heeft dit document geopend sinds %2.</translation>
    </message>
</context>
<context>
    <name>quillery::DocumentSession</name>
    <message>
        <source>%1 is protected by a password.
Password:</source>
        <translation>%1 is beveiligd met een wachtwoord.
Wachtwoord:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Wachtwoord</translation>
    </message>
    <message>
        <source>The password for %1 is not right (tries left: %2).
Password:</source>
        <translation>Het wachtwoord voor %1 klopt niet (resterende pogingen: %2).
Wachtwoord:</translation>
    </message>
    <message>
        <source>This build of the program cannot open .%1 files (%2).</source>
        <translation>Deze versie van het programma kan geen .%1-bestanden openen (%2).</translation>
    </message>
    <message>
        <source>Open PDF</source>
        <translation>PDF openen</translation>
    </message>
    <message>
        <source>Open an individual PDF file to review.</source>
        <translation>Een afzonderlijk PDF-bestand openen om te beoordelen.</translation>
    </message>
    <message>
        <source>No open file</source>
        <translation>Geen bestand geopend</translation>
    </message>
    <message>
        <source>Cannot open </source>
        <translation>Kan niet openen: </translation>
    </message>
    <message>
        <source>Cannot open %1:
%2</source>
        <translation>Kan %1 niet openen:
%2</translation>
    </message>
    <message>
        <source>Documents (*.pdf *.docx *.odt *.doc *.rtf *.txt);;PDF Files (*.pdf);;Word documents (*.docx *.odt *.doc *.rtf);;Text files (*.txt)</source>
        <translation>Documenten (*.pdf *.docx *.odt *.doc *.rtf *.txt);;PDF-bestanden (*.pdf);;Word-documenten (*.docx *.odt *.doc *.rtf);;Tekstbestanden (*.txt)</translation>
    </message>
    <message>
        <source>Active file</source>
        <translation>Actief bestand</translation>
    </message>
    <message>
        <source>%1 could not be converted again; its earlier conversion is shown. %2</source>
        <translation>%1 kon niet opnieuw worden omgezet; de eerdere omzetting wordt getoond. %2</translation>
    </message>
    <message>
        <source>The converted pages cannot be kept: </source>
        <translation>De omgezette pagina&apos;s kunnen niet worden bewaard: </translation>
    </message>
    <message>
        <source>Active document</source>
        <translation>Actief document</translation>
    </message>
</context>
<context>
    <name>quillery::DocumentSharing</name>
    <message>
        <source>Read-only: the comment file was not written (%1 has this document open).</source>
        <translation>Alleen-lezen: het opmerkingenbestand is niet geschreven (%1 heeft dit document geopend).</translation>
    </message>
    <message>
        <source>the file lies in a review folder</source>
        <translation>het bestand staat in een reviewmap</translation>
    </message>
    <message>
        <source>Read-only: this file lies in a &quot;%1&quot; folder, where reports and copies are kept; points are placed on the documents under review.</source>
        <translation>Alleen-lezen: dit bestand staat in een map &quot;%1&quot;, waar rapporten en kopieën worden bewaard; punten worden geplaatst op de documenten die worden beoordeeld.</translation>
    </message>
    <message>
        <source>Read-only, points cannot be saved: %1.</source>
        <translation>Alleen-lezen, punten kunnen niet worden opgeslagen: %1.</translation>
    </message>
    <message>
        <source>Opened read-only: </source>
        <translation>Alleen-lezen geopend: </translation>
    </message>
    <message>
        <source>Could not lock &quot;%1&quot;: %2</source>
        <translation>Kon &quot;%1&quot; niet vergrendelen: %2</translation>
    </message>
    <message>
        <source>Take over</source>
        <translation>Overnemen</translation>
    </message>
    <message>
        <source>Take this document over from %1?</source>
        <translation>Dit document overnemen van %1?</translation>
    </message>
    <message>
        <source>Do this only when that window is no longer in use, for example when the program was left open or crashed on that computer. That window can then no longer save its points to this document; the comment file is read afresh here.</source>
        <translation>Doe dit alleen als dat venster niet meer in gebruik is, bijvoorbeeld als het programma op die computer open is blijven staan of is vastgelopen. Dat venster kan dan geen punten meer opslaan bij dit document; het opmerkingenbestand wordt hier opnieuw gelezen.</translation>
    </message>
    <message>
        <source>The document could not be taken over:
</source>
        <translation>Het document kon niet worden overgenomen:
</translation>
    </message>
    <message>
        <source>Took the document over: </source>
        <translation>Document overgenomen: </translation>
    </message>
    <message>
        <source>The other window let the document go; it is no longer read-only: </source>
        <translation>Het andere venster heeft het document vrijgegeven; het is niet langer alleen-lezen: </translation>
    </message>
    <message>
        <source>Read-only: the comment file was not written (%1).</source>
        <translation>Alleen-lezen: het opmerkingenbestand is niet geschreven (%1).</translation>
    </message>
    <message>
        <source>Not stored: this document was taken over by another window.</source>
        <translation>Niet opgeslagen: dit document is door een ander venster overgenomen.</translation>
    </message>
    <message>
        <source>Not stored: kept in &quot;%1&quot;.</source>
        <translation>Niet opgeslagen: bewaard in &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Points not stored, kept in %1: %2</source>
        <translation>Punten niet opgeslagen, bewaard in %1: %2</translation>
    </message>
    <message>
        <source>The comment file %1 was not written (%2 took the document over), nor could the points not stored be kept in %3: %4</source>
        <translation>Het opmerkingenbestand %1 is niet geschreven (%2 heeft het document overgenomen), en de niet-opgeslagen punten konden ook niet in %3 worden bewaard: %4</translation>
    </message>
    <message>
        <source>the document was taken over, and the points not stored could not be kept aside: </source>
        <translation>het document is overgenomen, en de niet-opgeslagen punten konden niet apart worden bewaard: </translation>
    </message>
    <message>
        <source>Points not stored</source>
        <translation>Punten niet opgeslagen</translation>
    </message>
    <message>
        <source>%1 has taken this document over: this window can no longer write its comment file &quot;%2&quot;.

These points are not stored:
%3

They could not be kept aside either:
%4

They are still shown in this window only.</source>
        <translation>%1 heeft dit document overgenomen: dit venster kan het opmerkingenbestand &quot;%2&quot; niet meer schrijven.

Deze punten zijn niet opgeslagen:
%3

Ze konden ook niet apart worden bewaard:
%4

Ze worden alleen nog in dit venster getoond.</translation>
    </message>
    <message>
        <source>Points not stored, kept in %1: %2 (the comment file %3 was not written: %4 took the document over)</source>
        <translation>Punten niet opgeslagen, bewaard in %1: %2 (het opmerkingenbestand %3 is niet geschreven: %4 heeft het document overgenomen)</translation>
    </message>
    <message>
        <source>%1 has taken this document over: this window can no longer write its comment file &quot;%2&quot;.

These points are not stored in it:
%3

They are kept in &quot;%4&quot;, beside the comment file. Take the document back with &quot;Take over&quot; in the yellow bar to add them to the comment file.</source>
        <translation>%1 heeft dit document overgenomen: dit venster kan het opmerkingenbestand &quot;%2&quot; niet meer schrijven.

Deze punten zijn er niet in opgeslagen:
%3

Ze worden bewaard in &quot;%4&quot;, naast het opmerkingenbestand. Neem het document terug met &quot;Overnemen&quot; in de gele balk om ze aan het opmerkingenbestand toe te voegen.</translation>
    </message>
    <message>
        <source>While this document was taken over, this window could not store these points:
%1

Add them to the comment file now?</source>
        <translation>Terwijl dit document was overgenomen, kon dit venster deze punten niet opslaan:
%1

Nu aan het opmerkingenbestand toevoegen?</translation>
    </message>
    <message>
        <source>A point whose id has been given to another point meanwhile is added under a new id.</source>
        <translation>Een punt waarvan het nummer intussen aan een ander punt is gegeven, wordt onder een nieuw nummer toegevoegd.</translation>
    </message>
    <message>
        <source> Either way they stay kept in &quot;%1&quot;.</source>
        <translation> Hoe dan ook blijven ze bewaard in &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Add them</source>
        <translation>Toevoegen</translation>
    </message>
    <message>
        <source>Leave them out</source>
        <translation>Weglaten</translation>
    </message>
    <message>
        <source>Points not stored left out: %1</source>
        <translation>Niet-opgeslagen punten weggelaten: %1</translation>
    </message>
    <message>
        <source>Point %1 of page %2 is added as %3: its id was taken meanwhile</source>
        <translation>Punt %1 van pagina %2 is toegevoegd als %3: het nummer was intussen in gebruik</translation>
    </message>
    <message>
        <source>The comment file %1 changed on disk but could not be read; the points shown are those read before: %2</source>
        <translation>Het opmerkingenbestand %1 is op schijf gewijzigd maar kon niet worden gelezen; de getoonde punten zijn de eerder gelezen punten: %2</translation>
    </message>
    <message>
        <source>
… and %1 more</source>
        <translation>
… en nog %1</translation>
    </message>
</context>
<context>
    <name>quillery::Find</name>
    <message>
        <source>Find</source>
        <translation>Zoeken</translation>
    </message>
    <message>
        <source>Search failed: </source>
        <translation>Zoeken mislukt: </translation>
    </message>
</context>
<context>
    <name>quillery::FindBar</name>
    <message>
        <source>Find in document</source>
        <translation>Zoeken in document</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorige</translation>
    </message>
    <message>
        <source>Go to the previous hit (Shift+F3).</source>
        <translation>Naar de vorige treffer (Shift+F3).</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Volgende</translation>
    </message>
    <message>
        <source>Go to the next hit (F3).</source>
        <translation>Naar de volgende treffer (F3).</translation>
    </message>
    <message>
        <source>9999 of 9999</source>
        <translation>9999 van 9999</translation>
    </message>
    <message>
        <source>Close the find bar (Escape).</source>
        <translation>De zoekbalk sluiten (Escape).</translation>
    </message>
</context>
<context>
    <name>quillery::KeyboardPoints</name>
    <message>
        <source>New Point</source>
        <translation>Nieuw punt</translation>
    </message>
    <message>
        <source>Place a point with the keyboard: arrows move the crosshair, Enter places the point, Escape cancels.</source>
        <translation>Een punt plaatsen met het toetsenbord: de pijltjestoetsen verplaatsen het dradenkruis, Enter plaatst het punt, Escape annuleert.</translation>
    </message>
    <message>
        <source>New Point at Find Hit</source>
        <translation>Nieuw punt bij zoektreffer</translation>
    </message>
    <message>
        <source>Place a point on the current find hit.</source>
        <translation>Een punt plaatsen op de huidige zoektreffer.</translation>
    </message>
    <message>
        <source>Move Point</source>
        <translation>Punt verplaatsen</translation>
    </message>
    <message>
        <source>Move the point selected in the points panel with the crosshair.</source>
        <translation>Het in het puntenpaneel geselecteerde punt met het dradenkruis verplaatsen.</translation>
    </message>
    <message>
        <source>Open a document to place a point</source>
        <translation>Open een document om een punt te plaatsen</translation>
    </message>
    <message>
        <source>No find hit to place a point on</source>
        <translation>Geen zoektreffer om een punt op te plaatsen</translation>
    </message>
    <message>
        <source>Select a point in the points panel to move it</source>
        <translation>Selecteer een punt in het puntenpaneel om het te verplaatsen</translation>
    </message>
    <message>
        <source>Delete Point</source>
        <translation>Punt verwijderen</translation>
    </message>
    <message>
        <source>Delete point %1?</source>
        <translation>Punt %1 verwijderen?</translation>
    </message>
    <message>
        <source>Point %1 not deleted: %2</source>
        <translation>Punt %1 niet verwijderd: %2</translation>
    </message>
    <message>
        <source>Point %1 not moved: %2</source>
        <translation>Punt %1 niet verplaatst: %2</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Pagina %1</translation>
    </message>
</context>
<context>
    <name>quillery::LanguageMenu</name>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>As installed</source>
        <translation>Zoals geïnstalleerd</translation>
    </message>
    <message>
        <source>The language could not be kept: %1</source>
        <translation>De taal kon niet worden bewaard: %1</translation>
    </message>
    <message>
        <source>The language could not be kept:
%1</source>
        <translation>De taal kon niet worden bewaard:
%1</translation>
    </message>
    <message>
        <source>The language changes when Quillery is started again.</source>
        <translation>De taal verandert wanneer Quillery opnieuw wordt gestart.</translation>
    </message>
</context>
<context>
    <name>quillery::MainWindow</name>
    <message>
        <source>Quillery --- version %1     by Yxler</source>
        <translation>Quillery --- versie %1     door Yxler</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Volledig scherm</translation>
    </message>
    <message>
        <source>Switch to full screen.</source>
        <translation>Naar volledig scherm schakelen.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>Gebruikershandleiding</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be completed:
%2</source>
        <translation>&quot;%1&quot; kon niet worden voltooid:
%2</translation>
    </message>
    <message>
        <source>&amp;Acties</source>
        <translation>&amp;Acties</translation>
    </message>
    <message>
        <source>&amp;Beeld</source>
        <translation>&amp;Beeld</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&lt;b&gt;Pagina&apos;s:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Pagina&apos;s:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Notitieblok:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Notitieblok:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Manual (manual_E_***.md) not found.</source>
        <translation>Handleiding (manual_E_***.md) niet gevonden.</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punten</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Wijzigingen</translation>
    </message>
</context>
<context>
    <name>quillery::Notepad</name>
    <message>
        <source>Nieuwe Notitie</source>
        <translation>Nieuwe Notitie</translation>
    </message>
    <message>
        <source>Maak snel een nieuw geel notitieblaadje aan.</source>
        <translation>Maak snel een nieuw geel notitieblaadje aan.</translation>
    </message>
    <message>
        <source>Fout bij laden notities: </source>
        <translation>Fout bij laden notities: </translation>
    </message>
    <message>
        <source>Notes made before the project was started are kept in %1</source>
        <translation>Notities van voor de start van het project worden bewaard in %1</translation>
    </message>
    <message>
        <source>Unreadable notes file kept aside as %1</source>
        <translation>Onleesbaar notitiebestand apart gezet als %1</translation>
    </message>
    <message>
        <source>Notes already stored in %1 were read in and kept before saving</source>
        <translation>Notities die al in %1 stonden, zijn ingelezen en bewaard voor het opslaan</translation>
    </message>
    <message>
        <source>Notes merged with the ones saved meanwhile in %1</source>
        <translation>Notities samengevoegd met die welke intussen in %1 zijn opgeslagen</translation>
    </message>
    <message>
        <source>Fout bij opslaan notities: </source>
        <translation>Fout bij opslaan notities: </translation>
    </message>
    <message>
        <source>Nieuwe Notitie / To-Do</source>
        <translation>Nieuwe Notitie / To-Do</translation>
    </message>
    <message>
        <source>Item %1</source>
        <translation>Item %1</translation>
    </message>
    <message>
        <source>Lege lijst</source>
        <translation>Lege lijst</translation>
    </message>
    <message>
        <source>Notitie %1</source>
        <translation>Notitie %1</translation>
    </message>
    <message>
        <source>Notitieblok</source>
        <translation>Notitieblok</translation>
    </message>
</context>
<context>
    <name>quillery::Overview</name>
    <message>
        <source>Review Points Panel</source>
        <translation>Paneel met reviewpunten</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Pagina %1 van %2</translation>
    </message>
    <message>
        <source>0 points</source>
        <translation>0 punten</translation>
    </message>
    <message>
        <source>%1 open of %2</source>
        <translation>%1 open van %2</translation>
    </message>
</context>
<context>
    <name>quillery::PageAccessible</name>
    <message>
        <source>Point </source>
        <translation>Punt </translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Pagina %1 van %2</translation>
    </message>
</context>
<context>
    <name>quillery::PageColumn</name>
    <message>
        <source>Rotate 90°</source>
        <translation>90° draaien</translation>
    </message>
    <message>
        <source>Rotate all pages 90 degrees.</source>
        <translation>Alle pagina&apos;s 90 graden draaien.</translation>
    </message>
    <message>
        <source>Zoom out page.</source>
        <translation>Pagina uitzoomen.</translation>
    </message>
    <message>
        <source>Zoom in page.</source>
        <translation>Pagina inzoomen.</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Passend</translation>
    </message>
    <message>
        <source>Fit page to window width.</source>
        <translation>Pagina aan de vensterbreedte aanpassen.</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Uitzoomen</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Inzoomen</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pagina&apos;s</translation>
    </message>
    <message>
        <source>Pagina&apos;s</source>
        <translation>Pagina&apos;s</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Uitzoomen</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Inzoomen</translation>
    </message>
</context>
<context>
    <name>quillery::PageView</name>
    <message>
        <source>Pagina %1</source>
        <translation>Pagina %1</translation>
    </message>
</context>
<context>
    <name>quillery::PointEditor</name>
    <message>
        <source>Internal Remarks:</source>
        <translation>Interne opmerkingen:</translation>
    </message>
    <message>
        <source>Response to Specification:</source>
        <translation>Antwoord op de specificatie:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Opslaan</translation>
    </message>
    <message>
        <source>Clause: </source>
        <translation>Clausule: </translation>
    </message>
    <message>
        <source>Quote: “%1”</source>
        <translation>Citaat: “%1”</translation>
    </message>
    <message>
        <source>Customer reply:</source>
        <translation>Antwoord van de klant:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Round %1</source>
        <translation>Ronde %1</translation>
    </message>
    <message>
        <source>Our response:</source>
        <translation>Ons antwoord:</translation>
    </message>
    <message>
        <source>Their text of the response:</source>
        <translation>Hun tekst van het antwoord:</translation>
    </message>
    <message>
        <source>Conversation:</source>
        <translation>Gesprek:</translation>
    </message>
</context>
<context>
    <name>quillery::PointMover</name>
    <message>
        <source>Move point</source>
        <translation>Punt verplaatsen</translation>
    </message>
    <message>
        <source>Move the selected point: then click its new place on its page.</source>
        <translation>Het geselecteerde punt verplaatsen: klik daarna op de nieuwe plaats op de pagina.</translation>
    </message>
    <message>
        <source>Select the point to move in the points panel first.</source>
        <translation>Selecteer eerst in het puntenpaneel het punt dat u wilt verplaatsen.</translation>
    </message>
    <message>
        <source>Click the new place of point %1 on page %2.</source>
        <translation>Klik op de nieuwe plaats van punt %1 op pagina %2.</translation>
    </message>
    <message>
        <source>Point %1 stays where it was: a point moves on its own page.</source>
        <translation>Punt %1 blijft waar het was: een punt verplaatst alleen op de eigen pagina.</translation>
    </message>
    <message>
        <source>Point %1 moved.</source>
        <translation>Punt %1 verplaatst.</translation>
    </message>
    <message>
        <source>Point %1 not moved: %2</source>
        <translation>Punt %1 niet verplaatst: %2</translation>
    </message>
    <message>
        <source>the point is no longer there</source>
        <translation>het punt is er niet meer</translation>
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
        <translation>Geaccepteerd</translation>
    </message>
    <message>
        <source>Accepted with comment</source>
        <translation>Geaccepteerd met opmerking</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>Afgewezen</translation>
    </message>
    <message>
        <source>Clarification needed</source>
        <translation>Verduidelijking nodig</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Gesloten</translation>
    </message>
</context>
<context>
    <name>quillery::PointsModel</name>
    <message>
        <source>Point</source>
        <translation>Punt</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Pagina</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Internal remark</source>
        <translation>Interne opmerking</translation>
    </message>
    <message>
        <source>Response</source>
        <translation>Antwoord</translation>
    </message>
    <message>
        <source>Customer reply</source>
        <translation>Antwoord van de klant</translation>
    </message>
    <message>
        <source>Clause</source>
        <translation>Clausule</translation>
    </message>
</context>
<context>
    <name>quillery::PointsPanel</name>
    <message>
        <source>Review points</source>
        <translation>Reviewpunten</translation>
    </message>
    <message>
        <source>Filter points</source>
        <translation>Punten filteren</translation>
    </message>
    <message>
        <source>Status filter</source>
        <translation>Statusfilter</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Review points list</source>
        <translation>Lijst met reviewpunten</translation>
    </message>
    <message>
        <source>Document notes</source>
        <translation>Notities in het document</translation>
    </message>
    <message>
        <source>Rings: </source>
        <translation>Ringen: </translation>
    </message>
    <message>
        <source>Page </source>
        <translation>Pagina </translation>
    </message>
    <message>
        <source>Document note</source>
        <translation>Notitie in het document</translation>
    </message>
    <message>
        <source>, %1 not stored</source>
        <translation>, %1 niet opgeslagen</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n points</source>
        <translation>
            <numerusform>%1 van %n punt</numerusform>
            <numerusform>%1 van %n punten</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillery::ProjectSession</name>
    <message>
        <source>Fault during loading config: </source>
        <translation>Fout bij het laden van de configuratie: </translation>
    </message>
    <message>
        <source>Start Project</source>
        <translation>Project starten</translation>
    </message>
    <message>
        <source>Open project folder and set project details.</source>
        <translation>Projectmap openen en projectgegevens invullen.</translation>
    </message>
    <message>
        <source>File changed on disk</source>
        <translation>Bestand op schijf gewijzigd</translation>
    </message>
    <message>
        <source>Select a Project directory to start</source>
        <translation>Kies een projectmap om te beginnen</translation>
    </message>
    <message>
        <source>Save file fault</source>
        <translation>Fout bij opslaan</translation>
    </message>
    <message>
        <source>Can not save the configuration:
</source>
        <translation>Kan de configuratie niet opslaan:
</translation>
    </message>
    <message>
        <source>Project folder not found: </source>
        <translation>Projectmap niet gevonden: </translation>
    </message>
    <message>
        <source>Project folder: </source>
        <translation>Projectmap: </translation>
    </message>
    <message>
        <source>Recent Projects</source>
        <translation>Recente projecten</translation>
    </message>
    <message>
        <source>No recent projects</source>
        <translation>Geen recente projecten</translation>
    </message>
    <message>
        <source>Could not keep the list of recent projects: </source>
        <translation>Kon de lijst met recente projecten niet bewaren: </translation>
    </message>
    <message>
        <source>Project folder of the document: </source>
        <translation>Projectmap van het document: </translation>
    </message>
    <message>
        <source>&quot;%1&quot; was changed outside this window since it was last read or saved here (by another reviewer, a sync tool or an editor).

That version is kept as &quot;%2&quot; in the same folder; this window&apos;s version is saved in its place.</source>
        <translation>&quot;%1&quot; is buiten dit venster gewijzigd sinds het hier voor het laatst werd gelezen of opgeslagen (door een andere beoordelaar, een synchronisatieprogramma of een editor).

Die versie is bewaard als &quot;%2&quot; in dezelfde map; de versie van dit venster is op de plaats ervan opgeslagen.</translation>
    </message>
</context>
<context>
    <name>quillery::ProjectSetupDialog</name>
    <message>
        <source>Project Setup &amp; Specifications</source>
        <translation>Projectinstellingen &amp; specificaties</translation>
    </message>
    <message>
        <source>Project Name:</source>
        <translation>Projectnaam:</translation>
    </message>
    <message>
        <source>Ref. Number:</source>
        <translation>Ref.-nummer:</translation>
    </message>
    <message>
        <source>Reviewer (s):</source>
        <translation>Beoordelaar(s):</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Project Specifications (General):</source>
        <translation>Projectspecificaties (algemeen):</translation>
    </message>
    <message>
        <source>--- Specification Documents Management ---</source>
        <translation>--- Beheer van specificatiedocumenten ---</translation>
    </message>
    <message>
        <source>Select Project-directory</source>
        <translation>Projectmap kiezen</translation>
    </message>
    <message>
        <source>Current Directory: </source>
        <translation>Huidige map: </translation>
    </message>
    <message>
        <source>Files in directory (check for &apos;Reviewed&apos;):</source>
        <translation>Bestanden in de map (vink aan voor &apos;Beoordeeld&apos;):</translation>
    </message>
    <message>
        <source>Save and Start</source>
        <translation>Opslaan en starten</translation>
    </message>
    <message>
        <source>Select Project Directory</source>
        <translation>Projectmap kiezen</translation>
    </message>
    <message>
        <source>Fault during loading config: </source>
        <translation>Fout bij het laden van de configuratie: </translation>
    </message>
    <message>
        <source>Unreadable ticks file kept aside as %1</source>
        <translation>Onleesbaar bestand met vinkjes apart gezet als %1</translation>
    </message>
    <message>
        <source>Fault during saving Status: </source>
        <translation>Fout bij het opslaan van de status: </translation>
    </message>
</context>
<context>
    <name>quillery::ReadOnlyBar</name>
    <message>
        <source>Take over</source>
        <translation>Overnemen</translation>
    </message>
    <message>
        <source>Take this document over from the other window, to place and edit points here.</source>
        <translation>Dit document overnemen van het andere venster, om hier punten te plaatsen en te bewerken.</translation>
    </message>
</context>
<context>
    <name>quillery::ReportCommands</name>
    <message>
        <source>Export PDF</source>
        <translation>PDF exporteren</translation>
    </message>
    <message>
        <source>Generate a report of this document (saves both PDF &amp; TXT).</source>
        <translation>Een rapport van dit document maken (slaat zowel PDF als TXT op).</translation>
    </message>
    <message>
        <source>Generate Client Report</source>
        <translation>Klantrapport maken</translation>
    </message>
    <message>
        <source>Create a merged PDF and TXT report for the customer.</source>
        <translation>Een samengevoegd PDF- en TXT-rapport voor de klant maken.</translation>
    </message>
    <message>
        <source>Generate Customer Report</source>
        <translation>Klantrapport maken</translation>
    </message>
    <message>
        <source>Export PDF with comment dots</source>
        <translation>PDF met opmerkingsstippen exporteren</translation>
    </message>
    <message>
        <source>Export the current document including permanently drawn red dots.</source>
        <translation>Het huidige document exporteren met blijvend getekende rode stippen.</translation>
    </message>
    <message>
        <source>Printable PDF (with dots)</source>
        <translation>Afdrukbare PDF (met stippen)</translation>
    </message>
    <message>
        <source>Export Resolution Sheet</source>
        <translation>Afhandelingsoverzicht exporteren</translation>
    </message>
    <message>
        <source>Export Resolution Sheet (without closed points)</source>
        <translation>Afhandelingsoverzicht exporteren (zonder gesloten punten)</translation>
    </message>
    <message>
        <source>Import Customer Replies</source>
        <translation>Antwoorden van de klant importeren</translation>
    </message>
    <message>
        <source>No PDF opened to create a report.</source>
        <translation>Geen PDF geopend om een rapport van te maken.</translation>
    </message>
    <message>
        <source>Save Report </source>
        <translation>Rapport opslaan</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>PDF-bestanden (*.pdf)</translation>
    </message>
    <message>
        <source>Repport saved as </source>
        <translation>Rapport opgeslagen als </translation>
    </message>
    <message>
        <source>Text report automatically saved as </source>
        <translation>Tekstrapport automatisch opgeslagen als </translation>
    </message>
    <message>
        <source>TXT Generation Error: </source>
        <translation>Fout bij het maken van de TXT: </translation>
    </message>
    <message>
        <source>A report is being written already.</source>
        <translation>Er wordt al een rapport geschreven.</translation>
    </message>
    <message>
        <source>Writing the customer report...</source>
        <translation>Het klantrapport wordt geschreven...</translation>
    </message>
    <message>
        <source>Customer text report automatically saved as </source>
        <translation>Tekstrapport voor de klant automatisch opgeslagen als </translation>
    </message>
    <message>
        <source>Customer TXT Generation Error: </source>
        <translation>Fout bij het maken van de TXT voor de klant: </translation>
    </message>
    <message>
        <source>No project folder</source>
        <translation>Geen projectmap</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Let op</translation>
    </message>
    <message>
        <source>First open a PDF document to create a highlighted version.</source>
        <translation>Open eerst een PDF-document om er een gemarkeerde versie van te maken.</translation>
    </message>
    <message>
        <source>Save marked PDF</source>
        <translation>Gemarkeerde PDF opslaan</translation>
    </message>
    <message>
        <source>Exporting error</source>
        <translation>Fout bij exporteren</translation>
    </message>
    <message>
        <source>Could not create the marked PDF:
</source>
        <translation>Kon de gemarkeerde PDF niet maken:
</translation>
    </message>
    <message>
        <source>Succes</source>
        <translation>Gelukt</translation>
    </message>
    <message>
        <source>Printable PDF with dots successfully generated:
</source>
        <translation>Afdrukbare PDF met stippen gemaakt:
</translation>
    </message>
    <message>
        <source>Opening error</source>
        <translation>Fout bij openen</translation>
    </message>
    <message>
        <source>Could not open the file: </source>
        <translation>Kon het bestand niet openen: </translation>
    </message>
    <message>
        <source>First start a project before importing customer replies.</source>
        <translation>Start eerst een project voordat u antwoorden van de klant importeert.</translation>
    </message>
    <message>
        <source>Report Generated</source>
        <translation>Rapport gemaakt</translation>
    </message>
    <message>
        <source>The resolution sheet has been successfully created:

</source>
        <translation>Het afhandelingsoverzicht is gemaakt:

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

1 gesloten punt weggelaten.</translation>
    </message>
    <message>
        <source>

The sheet that was there differed from the one last written (returned by the customer?) and was kept as:
</source>
        <translation>

Het overzicht dat er al stond, verschilde van het laatst geschreven overzicht (teruggestuurd door de klant?) en is bewaard als:
</translation>
    </message>
    <message>
        <source>Which file do you want to open and view?</source>
        <translation>Welk bestand wilt u openen en bekijken?</translation>
    </message>
    <message>
        <source>Open XLSX</source>
        <translation>XLSX openen</translation>
    </message>
    <message>
        <source>Open CSV</source>
        <translation>CSV openen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Could not create the resolution sheet:
</source>
        <translation>Kon het afhandelingsoverzicht niet maken:
</translation>
    </message>
    <message>
        <source>Writing the resolution sheet...</source>
        <translation>Het afhandelingsoverzicht wordt geschreven...</translation>
    </message>
    <message>
        <source>The sheet that was there was kept as </source>
        <translation>Het overzicht dat er al stond, is bewaard als </translation>
    </message>
    <message numerus="yes">
        <source>

%n closed points left out.</source>
        <translation>
            <numerusform>

%n gesloten punt weggelaten.</numerusform>
            <numerusform>

%n gesloten punten weggelaten.</numerusform>
        </translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Afdrukken…</translation>
    </message>
    <message>
        <source>Print the current document with its red dots.</source>
        <translation>Het huidige document met de rode stippen afdrukken.</translation>
    </message>
    <message>
        <source>First open a PDF document to print it.</source>
        <translation>Open eerst een PDF-document om het af te drukken.</translation>
    </message>
    <message>
        <source>The page range chosen holds no page of &quot;%1&quot;, which has %2 pages.</source>
        <translation>Het gekozen paginabereik bevat geen pagina van &quot;%1&quot;, dat %2 pagina&apos;s heeft.</translation>
    </message>
    <message>
        <source>Resolution sheet (round %1) saved as </source>
        <translation>Afhandelingsoverzicht (ronde %1) opgeslagen als </translation>
    </message>
    <message>
        <source>Round %1 is not kept in the points&apos; history of </source>
        <translation>Ronde %1 is niet bewaard in de geschiedenis van de punten van </translation>
    </message>
</context>
<context>
    <name>quillery::ReviewSession</name>
    <message>
        <source>Read-only</source>
        <translation>Alleen-lezen</translation>
    </message>
    <message>
        <source>No point can be placed here: this document is read-only.

%1</source>
        <translation>Hier kan geen punt worden geplaatst: dit document is alleen-lezen.

%1</translation>
    </message>
    <message>
        <source>No point can be placed here: this document is read-only.

%1

One window at a time places and edits the points of a document. When that window is no longer in use, press &quot;Take over&quot; in the yellow bar.</source>
        <translation>Hier kan geen punt worden geplaatst: dit document is alleen-lezen.

%1

Steeds één venster tegelijk plaatst en bewerkt de punten van een document. Als dat venster niet meer in gebruik is, klikt u op &quot;Overnemen&quot; in de gele balk.</translation>
    </message>
    <message>
        <source>New point: </source>
        <translation>Nieuw punt: </translation>
    </message>
    <message>
        <source>Bewerken: </source>
        <translation>Bewerken: </translation>
    </message>
    <message>
        <source>the document is no longer open</source>
        <translation>het document is niet meer geopend</translation>
    </message>
    <message>
        <source>read-only in this window: </source>
        <translation>alleen-lezen in dit venster: </translation>
    </message>
    <message>
        <source>its comment file could not be written (the red bar says why)</source>
        <translation>het opmerkingenbestand kon niet worden geschreven (de rode balk zegt waarom)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Do you want to save the changes to the comment before closing?</source>
        <translation>Wilt u de wijzigingen in de opmerking opslaan voordat u sluit?</translation>
    </message>
    <message>
        <source>Project not changed</source>
        <translation>Project niet gewijzigd</translation>
    </message>
    <message>
        <source>The points of %1 could not be saved (the red bar says why), so the project stays %2.

Save them with &quot;Save Comments&quot;, or make the comment file writable, and try again.</source>
        <translation>De punten van %1 konden niet worden opgeslagen (de rode balk zegt waarom), dus het project blijft %2.

Sla ze op met &quot;Opmerkingen opslaan&quot;, of maak het opmerkingenbestand beschrijfbaar, en probeer het opnieuw.</translation>
    </message>
    <message>
        <source>Closed %1: it does not lie in the project folder %2</source>
        <translation>%1 gesloten: het staat niet in de projectmap %2</translation>
    </message>
    <message>
        <source>Point %1 placed</source>
        <translation>Punt %1 geplaatst</translation>
    </message>
</context>
<context>
    <name>quillery::RevisionBar</name>
    <message>
        <source>Compare and carry points</source>
        <translation>Vergelijken en punten overnemen</translation>
    </message>
    <message>
        <source>Keep points where they are</source>
        <translation>Punten laten waar ze zijn</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>quillery::Revisions</name>
    <message>
        <source>Added</source>
        <translation>Toegevoegd</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Verwijderd</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Gewijzigd</translation>
    </message>
    <message>
        <source>Moved</source>
        <translation>Verplaatst</translation>
    </message>
    <message>
        <source>Renumbered</source>
        <translation>Hernummerd</translation>
    </message>
    <message>
        <source>Compare with Earlier Revision…</source>
        <translation>Vergelijken met eerdere revisie…</translation>
    </message>
    <message>
        <source>Revision Report</source>
        <translation>Revisierapport</translation>
    </message>
    <message>
        <source>Compare the open document with an earlier revision and carry its points.</source>
        <translation>Het geopende document vergelijken met een eerdere revisie en de punten ervan overnemen.</translation>
    </message>
    <message>
        <source>Write what changed since the earlier revision (PDF and TXT).</source>
        <translation>Schrijven wat er sinds de eerdere revisie is gewijzigd (PDF en TXT).</translation>
    </message>
    <message>
        <source>Compare and carry points</source>
        <translation>Vergelijken en punten overnemen</translation>
    </message>
    <message>
        <source>The copy of the revision its points were placed on is not in the review folder&apos;s &quot;Revisions&quot; folder any more.</source>
        <translation>De kopie van de revisie waarop de punten zijn geplaatst, staat niet meer in de map &quot;Revisions&quot; van de reviewmap.</translation>
    </message>
    <message>
        <source>Keep points where they are</source>
        <translation>Punten laten waar ze zijn</translation>
    </message>
    <message>
        <source>%1 is not the revision its points were placed on (%2)</source>
        <translation>%1 is niet de revisie waarop de punten zijn geplaatst (%2)</translation>
    </message>
    <message>
        <source>No copy of this revision kept: </source>
        <translation>Geen kopie van deze revisie bewaard: </translation>
    </message>
    <message>
        <source>Earlier revision: %1</source>
        <translation>Eerdere revisie: %1</translation>
    </message>
    <message>
        <source>Open a document first.</source>
        <translation>Open eerst een document.</translation>
    </message>
    <message>
        <source>Earlier revision</source>
        <translation>Eerdere revisie</translation>
    </message>
    <message>
        <source>Documents (*.pdf *.docx *.doc *.txt);;All files (*)</source>
        <translation>Documenten (*.pdf *.docx *.doc *.txt);;Alle bestanden (*)</translation>
    </message>
    <message>
        <source>Choose another file than the open document as its earlier revision.</source>
        <translation>Kies een ander bestand dan het geopende document als de eerdere revisie.</translation>
    </message>
    <message>
        <source>Converting %1…</source>
        <translation>%1 wordt omgezet…</translation>
    </message>
    <message>
        <source>Comparing %1 with %2…</source>
        <translation>%1 wordt vergeleken met %2…</translation>
    </message>
    <message>
        <source>Comparison cancelled; nothing was changed.</source>
        <translation>Vergelijking geannuleerd; er is niets gewijzigd.</translation>
    </message>
    <message>
        <source>The revisions could not be compared:
</source>
        <translation>De revisies konden niet worden vergeleken:
</translation>
    </message>
    <message>
        <source>(before the first clause)</source>
        <translation>(vóór de eerste clausule)</translation>
    </message>
    <message>
        <source>%1 compared with %2</source>
        <translation>%1 vergeleken met %2</translation>
    </message>
    <message>
        <source>%1 has no points to carry; %2 changed clauses shown in &quot;Changes&quot;.</source>
        <translation>%1 heeft geen punten om over te nemen; %2 gewijzigde clausules getoond in &quot;Wijzigingen&quot;.</translation>
    </message>
    <message>
        <source>No points carried.</source>
        <translation>Geen punten overgenomen.</translation>
    </message>
    <message>
        <source>Carry</source>
        <translation>Overnemen</translation>
    </message>
    <message>
        <source>The points could not be carried: </source>
        <translation>De punten konden niet worden overgenomen: </translation>
    </message>
    <message numerus="yes">
        <source>%n points carried from %1.</source>
        <translation>
            <numerusform>%n punt overgenomen uit %1.</numerusform>
            <numerusform>%n punten overgenomen uit %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Compare the open document with its earlier revision first (&quot;Compare with Earlier Revision…&quot;).</source>
        <translation>Vergelijk eerst het geopende document met de eerdere revisie (&quot;Vergelijken met eerdere revisie…&quot;).</translation>
    </message>
    <message>
        <source>Revision report written:
%1.pdf
%1.txt</source>
        <translation>Revisierapport geschreven:
%1.pdf
%1.txt</translation>
    </message>
</context>
<context>
    <name>quillery::SaveFailureBar</name>
    <message>
        <source>Points are NOT being saved: </source>
        <translation>Punten worden NIET opgeslagen: </translation>
    </message>
    <message>
        <source>Fout bij opslaan notities: </source>
        <translation>Fout bij opslaan notities: </translation>
    </message>
</context>
<context>
    <name>quillery::SourceChangedBar</name>
    <message>
        <source>Hide this message</source>
        <translation>Deze melding verbergen</translation>
    </message>
    <message>
        <source>%1 changed since its points were placed; check their positions.</source>
        <translation>%1 is gewijzigd sinds de punten zijn geplaatst; controleer hun posities.</translation>
    </message>
</context>
<context>
    <name>quillery::ToolbarOverflow</name>
    <message>
        <source>More commands</source>
        <translation>Meer opdrachten</translation>
    </message>
</context>
<context>
    <name>quillery::YellowNoteDialog</name>
    <message>
        <source>Vrije Tekst</source>
        <translation>Vrije Tekst</translation>
    </message>
    <message>
        <source>To-Do Lijst</source>
        <translation>To-Do Lijst</translation>
    </message>
    <message>
        <source>Inhoud van de notitie:</source>
        <translation>Inhoud van de notitie:</translation>
    </message>
    <message>
        <source>To-Do Items (vink aan om af te ronden):</source>
        <translation>To-Do Items (vink aan om af te ronden):</translation>
    </message>
    <message>
        <source>Typ een taak en klik op Toevoegen...</source>
        <translation>Typ een taak en klik op Toevoegen...</translation>
    </message>
    <message>
        <source>Toevoegen</source>
        <translation>Toevoegen</translation>
    </message>
    <message>
        <source>Verwijderen</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Opslaan</source>
        <translation>Opslaan</translation>
    </message>
</context>
<context>
    <name>quillery::reports::ImportSummary</name>
    <message>
        <source>%1: %2 read.</source>
        <translation>%1: %2 gelezen.</translation>
    </message>
    <message>
        <source>1 row</source>
        <translation>1 rij</translation>
    </message>
    <message numerus="yes">
        <source>%n rows</source>
        <translation>
            <numerusform>%n rij</numerusform>
            <numerusform>%n rijen</numerusform>
        </translation>
    </message>
    <message>
        <source>The file is not UTF-8: it is read as Windows-1252, which cannot hold every character.</source>
        <translation>Het bestand is geen UTF-8: het wordt gelezen als Windows-1252, dat niet elk teken kan bevatten.</translation>
    </message>
    <message>
        <source>Answers to round %1 (%2).</source>
        <translation>Antwoorden op ronde %1 (%2).</translation>
    </message>
    <message>
        <source>Nothing to import: no reply or status differs from the points.</source>
        <translation>Niets te importeren: geen antwoord of status verschilt van de punten.</translation>
    </message>
    <message>
        <source>No reply or status differs from the points.</source>
        <translation>Geen antwoord of status verschilt van de punten.</translation>
    </message>
    <message>
        <source>To import:</source>
        <translation>Te importeren:</translation>
    </message>
    <message>
        <source>1 new reply</source>
        <translation>1 nieuw antwoord</translation>
    </message>
    <message numerus="yes">
        <source>%n new replies</source>
        <translation>
            <numerusform>%n nieuw antwoord</numerusform>
            <numerusform>%n nieuwe antwoorden</numerusform>
        </translation>
    </message>
    <message>
        <source>1 changed reply</source>
        <translation>1 gewijzigd antwoord</translation>
    </message>
    <message numerus="yes">
        <source>%n changed replies</source>
        <translation>
            <numerusform>%n gewijzigd antwoord</numerusform>
            <numerusform>%n gewijzigde antwoorden</numerusform>
        </translation>
    </message>
    <message>
        <source>1 status changed</source>
        <translation>1 status gewijzigd</translation>
    </message>
    <message numerus="yes">
        <source>%n statuses changed</source>
        <translation>
            <numerusform>%n status gewijzigd</numerusform>
            <numerusform>%n statussen gewijzigd</numerusform>
        </translation>
    </message>
    <message>
        <source>1 late answer</source>
        <translation>1 laat antwoord</translation>
    </message>
    <message numerus="yes">
        <source>%n late answers</source>
        <translation>
            <numerusform>%n laat antwoord</numerusform>
            <numerusform>%n late antwoorden</numerusform>
        </translation>
    </message>
    <message>
        <source> (kept under round %1, the later answer stays)</source>
        <translation> (bewaard onder ronde %1, het latere antwoord blijft)</translation>
    </message>
    <message>
        <source>1 response rewritten</source>
        <translation>1 antwoord herschreven</translation>
    </message>
    <message numerus="yes">
        <source>%n responses rewritten</source>
        <translation>
            <numerusform>%n antwoord herschreven</numerusform>
            <numerusform>%n antwoorden herschreven</numerusform>
        </translation>
    </message>
    <message>
        <source>    point %1 (row %2): %3 → %4</source>
        <translation>    punt %1 (rij %2): %3 → %4</translation>
    </message>
    <message>
        <source>Responses the customer rewrote (unless taken, theirs is kept in the history as their proposal):</source>
        <translation>Antwoorden die de klant heeft herschreven (tenzij overgenomen, wordt hun tekst in de geschiedenis bewaard als hun voorstel):</translation>
    </message>
    <message>
        <source>Rows without a point, kept in the notepad as &quot;%1&quot;:</source>
        <translation>Rijen zonder punt, bewaard in het notitieblok als &quot;%1&quot;:</translation>
    </message>
    <message>
        <source>  row %1: %2</source>
        <translation>  rij %1: %2</translation>
    </message>
    <message>
        <source>  ... and %1 more</source>
        <translation>  ... en nog %1</translation>
    </message>
    <message>
        <source>Points of round %1 not in the returned sheet (left as they are):</source>
        <translation>Punten van ronde %1 die niet in het teruggestuurde overzicht staan (ongewijzigd gelaten):</translation>
    </message>
    <message>
        <source>Replies left as stored:</source>
        <translation>Antwoorden gelaten zoals ze zijn opgeslagen:</translation>
    </message>
    <message>
        <source>Rows that match no point (not imported):</source>
        <translation>Rijen die bij geen punt passen (niet geïmporteerd):</translation>
    </message>
    <message>
        <source>Point ids a spreadsheet program may have changed (not imported):</source>
        <translation>Puntnummers die een rekenbladprogramma mogelijk heeft gewijzigd (niet geïmporteerd):</translation>
    </message>
    <message>
        <source>Points given in rows that disagree (not imported):</source>
        <translation>Punten in rijen die elkaar tegenspreken (niet geïmporteerd):</translation>
    </message>
    <message>
        <source>Responses changed since the sheet was made (imported all the same):</source>
        <translation>Antwoorden gewijzigd sinds het overzicht werd gemaakt (toch geïmporteerd):</translation>
    </message>
    <message>
        <source>Unknown status words (the status is left as it is):</source>
        <translation>Onbekende statuswoorden (de status blijft zoals hij is):</translation>
    </message>
    <message>
        <source>Comment files that cannot be read (not imported):</source>
        <translation>Opmerkingenbestanden die niet kunnen worden gelezen (niet geïmporteerd):</translation>
    </message>
</context>
<context>
    <name>quillery::reports::ImportSummaryDialog</name>
    <message>
        <source>Import Customer Replies</source>
        <translation>Antwoorden van de klant importeren</translation>
    </message>
    <message>
        <source>Responses the customer rewrote:</source>
        <translation>Antwoorden die de klant heeft herschreven:</translation>
    </message>
    <message>
        <source>%1, point %2 (row %3)</source>
        <translation>%1, punt %2 (rij %3)</translation>
    </message>
    <message>
        <source>Keep ours</source>
        <translation>Onze tekst houden</translation>
    </message>
    <message>
        <source>Take the customer&apos;s text</source>
        <translation>De tekst van de klant overnemen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importeren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>quillery::reports::PrintRun</name>
    <message>
        <source>no temporary folder for the printed copy: </source>
        <translation>geen tijdelijke map voor de afgedrukte kopie: </translation>
    </message>
    <message>
        <source>the printer could not be started.</source>
        <translation>de printer kon niet worden gestart.</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Afdrukken…</translation>
    </message>
    <message>
        <source>Printing &quot;%1&quot;…</source>
        <translation>&quot;%1&quot; wordt afgedrukt…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>the printer did not take page %1.</source>
        <translation>de printer heeft pagina %1 niet aangenomen.</translation>
    </message>
    <message>
        <source>the printer reported an error at page %1.</source>
        <translation>de printer meldde een fout bij pagina %1.</translation>
    </message>
    <message>
        <source>the printer reported an error.</source>
        <translation>de printer meldde een fout.</translation>
    </message>
    <message>
        <source>Printing error</source>
        <translation>Fout bij afdrukken</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be printed:
%2</source>
        <translation>&quot;%1&quot; kon niet worden afgedrukt:
%2</translation>
    </message>
    <message>
        <source>Printing of &quot;%1&quot; cancelled</source>
        <translation>Afdrukken van &quot;%1&quot; geannuleerd</translation>
    </message>
    <message>
        <source>Printed &quot;%1&quot;: 1 page</source>
        <translation>&quot;%1&quot; afgedrukt: 1 pagina</translation>
    </message>
    <message numerus="yes">
        <source>Printed &quot;%1&quot;: %n pages</source>
        <translation>
            <numerusform>&quot;%1&quot; afgedrukt: %n pagina</numerusform>
            <numerusform>&quot;%1&quot; afgedrukt: %n pagina&apos;s</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillery::reports::ReplyImporter</name>
    <message>
        <source>Import Customer Replies</source>
        <translation>Antwoorden van de klant importeren</translation>
    </message>
    <message>
        <source>Resolution sheets (*.xlsx *.ods *.csv)</source>
        <translation>Afhandelingsoverzichten (*.xlsx *.ods *.csv)</translation>
    </message>
    <message>
        <source>A customer sheet is being read already.</source>
        <translation>Er wordt al een overzicht van de klant gelezen.</translation>
    </message>
    <message>
        <source>Reading the customer&apos;s sheet: </source>
        <translation>Het overzicht van de klant wordt gelezen: </translation>
    </message>
    <message>
        <source>Reading the customer&apos;s sheet...</source>
        <translation>Het overzicht van de klant wordt gelezen...</translation>
    </message>
    <message>
        <source>The customer&apos;s sheet was not imported: </source>
        <translation>Het overzicht van de klant is niet geïmporteerd: </translation>
    </message>
    <message>
        <source>Importing error</source>
        <translation>Fout bij importeren</translation>
    </message>
    <message>
        <source>The file cannot be imported:
%1

%2.

Nothing was written.</source>
        <translation>Het bestand kan niet worden geïmporteerd:
%1

%2.

Er is niets geschreven.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importeren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Customer replies not imported: nothing was written.</source>
        <translation>Antwoorden van de klant niet geïmporteerd: er is niets geschreven.</translation>
    </message>
    <message>
        <source>Writing the customer&apos;s replies...</source>
        <translation>De antwoorden van de klant worden geschreven...</translation>
    </message>
    <message>
        <source>Customer replies imported into </source>
        <translation>Antwoorden van de klant geïmporteerd in </translation>
    </message>
    <message>
        <source>Customer replies not imported into %1: %2</source>
        <translation>Antwoorden van de klant niet geïmporteerd in %1: %2</translation>
    </message>
    <message>
        <source>The replies of these documents were not imported:

%1

%2</source>
        <translation>De antwoorden bij deze documenten zijn niet geïmporteerd:

%1

%2</translation>
    </message>
    <message>
        <source>Nothing was written.</source>
        <translation>Er is niets geschreven.</translation>
    </message>
    <message>
        <source>The other documents have their replies. Import the sheet again once these can be written.</source>
        <translation>De andere documenten hebben hun antwoorden. Importeer het overzicht opnieuw zodra deze kunnen worden geschreven.</translation>
    </message>
    <message>
        <source>

The rounds of the project cannot be read (%1): the points the round sent are not compared with the sheet.</source>
        <translation>

De rondes van het project kunnen niet worden gelezen (%1): de punten die de ronde verstuurde, worden niet met het overzicht vergeleken.</translation>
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
        <translation>Rapport gemaakt</translation>
    </message>
    <message>
        <source>The report has been successfully created:

</source>
        <translation>Het rapport is gemaakt:

</translation>
    </message>
    <message>
        <source>Which file do you want to open and view?</source>
        <translation>Welk bestand wilt u openen en bekijken?</translation>
    </message>
    <message>
        <source>Open PDF</source>
        <translation>PDF openen</translation>
    </message>
    <message>
        <source>Open TXT</source>
        <translation>TXT openen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>

TXT not written: %1: %2</source>
        <translation>

TXT niet geschreven: %1: %2</translation>
    </message>
</context>
</TS>
