<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Window</name>
    <message>
        <source>Hello</source>
        <translation>Hallo (program)</translation>
    </message>
    <message>
        <source>Only in the program's translator</source>
        <translation>Nur im Programm</translation>
    </message>
    <message>
        <source>Open</source>
        <comment>adjective</comment>
        <translation>Offen (program)</translation>
    </message>
</context>
</TS>
