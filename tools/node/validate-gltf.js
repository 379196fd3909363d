// Validates glTF files with the Khronos glTF validator.
//   node validate-gltf.js <file.gltf|file.glb>...
// Prints one JSON object per file on its own line:
//   {"file", "errors", "warnings", "infos", "hints", "messages": [{code, severity, pointer, message}]}
// and exits with status 1 when any file has errors or warnings.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function validate(file) {
    const bytes = new Uint8Array(fs.readFileSync(file));
    const report = await validator.validateBytes(bytes, {
        uri: path.basename(file),
        maxIssues: 0,
        externalResourceFunction: (uri) => new Promise((resolve, reject) => {
            const target = path.resolve(path.dirname(file), decodeURIComponent(uri));
            fs.readFile(target, (err, data) => (err ? reject(err.toString()) : resolve(new Uint8Array(data))));
        }),
    });
    const issues = report.issues;
    return {
        file,
        errors: issues.numErrors,
        warnings: issues.numWarnings,
        infos: issues.numInfos,
        hints: issues.numHints,
        messages: issues.messages.map((m) => ({code: m.code, severity: m.severity, pointer: m.pointer, message: m.message})),
    };
}

(async () => {
    let failed = false;
    for (const file of process.argv.slice(2)) {
        let result;
        try {
            result = await validate(file);
        } catch (error) {
            result = {file, errors: 1, warnings: 0, infos: 0, hints: 0, messages: [{code: 'UNREADABLE', severity: 0, message: String(error)}]};
        }
        failed = failed || result.errors > 0 || result.warnings > 0;
        console.log(JSON.stringify(result));
    }
    process.exit(failed ? 1 : 0);
})();
