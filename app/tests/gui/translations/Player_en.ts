<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Player</name>
    <message>
        <source>play</source>
        <translation>Play</translation>
    </message>
</context>
</TS>
