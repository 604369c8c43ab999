<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en_GB">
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
</TS>