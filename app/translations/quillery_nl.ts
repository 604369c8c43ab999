<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="nl_NL">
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
</TS>