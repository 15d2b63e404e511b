<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name></name>
    <message id="MenuModule.SizeWindowText">
        <source>Display in a window</source>
        <translation>Afficher dans une fenêtre</translation>
    </message>
    <message id="MenuModule.SizeFullScreenText">
        <source>Display full screen</source>
        <translation>Afficher en plein écran</translation>
    </message>
</context>
</TS>
